// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduced_line.h"

#include "line_reduction.h"

namespace log_plot {

// Runs reduce_line and splits its points into two arrays of equal length, where one index gives a
// point's depth and value.
ReducedLine reduced_line(std::span<const double> depth, std::span<const double> values,
                         double depth_lower, double depth_upper, int rows) {
    // Without a `lone` list, samples that stand alone between breaks are dropped unreported.
    const std::vector<LinePoint> line = reduce_line(depth, values, depth_lower, depth_upper, rows);
    ReducedLine out;
    out.depth.reserve(line.size());
    out.value.reserve(line.size());
    for (const LinePoint& point : line) {
        out.depth.push_back(point.depth);
        // A NaN is copied too, as it marks a break in the line.
        out.value.push_back(point.value);
    }
    return out;
}

}  // namespace log_plot
