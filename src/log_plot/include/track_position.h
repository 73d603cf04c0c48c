// SPDX-License-Identifier: GPL-3.0-or-later
// Where a value lies across a track: the mapping of a curve's scale onto the track's width.
#pragma once

#include <algorithm>
#include <cmath>

namespace log_plot {

// Where `value` lies across a track whose scale runs from `left` to `right`, linear or
// logarithmic: 0 at the left edge, 1 at the right, beyond the ends outside 0 to 1 unless
// `clamped`. Nothing at or below 0 exists on a log scale: such a value lies beyond the left end.
// The mapping is monotonic, so it may follow a line reduction of the values.
inline double track_position(double value, double left, double right, bool log_scale,
                             bool clamped) {
    double x = 0.0;
    if (log_scale) {
        x = value > 0.0
                ? (std::log10(value) - std::log10(left)) / (std::log10(right) - std::log10(left))
                : -1.0;
    } else {
        x = (value - left) / (right - left);
    }
    return clamped ? std::clamp(x, 0.0, 1.0) : x;
}

}  // namespace log_plot
