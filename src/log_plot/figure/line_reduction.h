// SPDX-License-Identifier: GPL-3.0-or-later
// A curve's line reduced to the points that decide how it looks at the figure's resolution.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace log_plot {

struct LinePoint {
    double depth;
    double value;  // NaN: the line breaks here
};

// The line through the samples (depth[i], values[i]) in sample order, for a depth axis that
// shows depth_lower to depth_upper cut into `rows` rows (finer than the pixel rows of the
// output). Each run of consecutive samples in one row is replaced by its first, smallest,
// largest and last sample, in sample order: the line through these covers the same pixels as
// the line through all of them. Depths above and below the shown range count as one row
// each, and the output has at most 5 points per run.
//
// A missing (NaN or infinite) value or depth breaks the line where it leads from one row into
// another; inside a row, which is thinner than a pixel, a break could not be seen and the run
// goes on. A piece of line of a single sample draws nothing and is left out; such samples go to
// `lone` when it is given.
std::vector<LinePoint> reduce_line(std::span<const double> depth, std::span<const double> values,
                                   double depth_lower, double depth_upper, int rows,
                                   std::vector<LinePoint>* lone = nullptr);

// reduce_line, and in the same pass over the samples the rows of those that stand alone in the
// window from depth_lower to depth_upper (given in either order): a finite value with, on both
// sides, a gap (a missing value), a depth outside the window or the end of the samples. These
// are the rows that isolated_samples (track_samples.h) gives for that window; one pass reads
// a long log once instead of twice.
std::vector<LinePoint> reduce_line_and_isolated(std::span<const double> depth,
                                                std::span<const double> values, double depth_lower,
                                                double depth_upper, int rows,
                                                std::vector<std::size_t>& isolated);

}  // namespace log_plot
