// SPDX-License-Identifier: GPL-3.0-or-later
// The header style's own scale for each curve of an automatic track: the range of its samples in
// the depth window without the spikes, rounded outward to round numbers.
#pragma once

#include <span>
#include <utility>
#include <vector>

namespace log_plot {

struct CurveRange {
    double left = 0.0;          // the scale's left end
    double right = 1.0;         // its right end
    bool from_samples = false;  // false: the window holds no usable sample, the ends are a stand-in
};

// From the 0.5th to the 99.5th percentile of the curve's finite samples whose depth lies in the
// window (either order of its ends), rounded outward: on a linear scale to a multiple of a step
// of 1, 2 or 5 x 10^k near a tenth of the span; on a log scale (positive samples only) to whole
// decades. A single value, or a span too narrow to tell, gets a span around it.
CurveRange robust_curve_range(std::span<const double> depth, std::span<const double> values,
                              double depth_first, double depth_second, bool log_scale);

// The finite samples of a curve whose depth lies in the window (either order of its ends),
// positive ones only on a log scale. Of a window of more than `enough` rows, those of every
// n-th row (n the smallest stride that looks at no more than `enough`), or where that finds
// fewer than a quarter of `enough`, every n-th sample, n the smallest stride that keeps no more
// than `enough`. Empty only where the window holds none.
std::vector<double> window_samples(std::span<const double> depth, std::span<const double> values,
                                   double depth_first, double depth_second, bool log_scale,
                                   std::size_t enough = std::size_t(1) << 17);

// The 0.5th and 99.5th percentiles of `samples` (not empty), which it reorders and may thin out.
std::pair<double, double> robust_limits(std::vector<double>& samples);

// robust_curve_range of samples already gathered; on a linear scale a span narrower than
// `min_span`, or than `min_share` of the larger percentile's size, is widened to it around the
// samples' middle before the outward rounding.
CurveRange robust_range_of(std::vector<double> samples, bool log_scale, double min_span = 0.0,
                           double min_share = 0.0);

}  // namespace log_plot
