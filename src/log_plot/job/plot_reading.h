// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the log of a plot: only the curves that the plot keeps get their values.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "las.h"

namespace log_plot {

// The mnemonics of `header` that a plot of `plot_curves` keeps (the curve selection's own
// choice, see curve_names.h): the curves whose values it may use.
std::set<std::string, std::less<>> curves_to_keep(const las::LasLog& header,
                                                  const std::vector<std::string>& plot_curves);

// Reads the LAS file with values only for curves_to_keep of its header; the other curves are
// listed with no values. A file whose header can't be read alone is read whole, so that its
// failure (or its log) is the full read's. The reader's warnings of the read that counts go to
// `warnings`. With `hold`, a long file stays mapped after the read and its mapping goes there
// (las::ReadOptions::hold). Throws LasError as las::read_las does.
las::LasLog read_plot_log(const std::string& filename, const std::vector<std::string>& plot_curves,
                          std::vector<std::string>& warnings, las::FileHold* hold = nullptr);

}  // namespace log_plot
