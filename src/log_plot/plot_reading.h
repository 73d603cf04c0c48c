// Reading the log of a plot: only the curves that the plot can keep get their values.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "las.h"

// The mnemonics of `header` whose values a plot of `plot_curves` may use: every curve that the
// curve selection could keep, found without regard to letter case and to the ":N" that tells
// duplicates apart, "DEPT" and "DEPTH" included, and the file's first curve.
std::set<std::string, std::less<>> curves_to_keep(const las::LasLog& header,
                                                  const std::vector<std::string>& plot_curves);

// Reads the LAS file with values only for curves_to_keep of its header; the other curves are
// listed with no values. A file whose header can't be read alone is read whole, so that its
// failure (or its log) is the full read's. Throws LasError as las::read_las does.
las::LasLog read_plot_log(const std::string& filename, const std::vector<std::string>& plot_curves);
