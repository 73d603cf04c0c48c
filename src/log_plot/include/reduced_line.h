// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's line reduction for a caller outside the engine (the log viewer): a curve's line
// reduced to the points that decide how it looks at a given number of rows of depth.
#pragma once

#include <span>
#include <vector>

namespace log_plot {

// The reduced line as two columns; a NaN value breaks the line there.
struct ReducedLine {
    std::vector<double> depth;
    std::vector<double> value;
};

// The line through (depth[i], values[i]) for a depth axis that shows depth_lower to depth_upper
// cut into `rows` rows, reduced as the plot reduces its curves: at most a few points per row.
ReducedLine reduced_line(std::span<const double> depth, std::span<const double> values,
                         double depth_lower, double depth_upper, int rows);

}  // namespace log_plot
