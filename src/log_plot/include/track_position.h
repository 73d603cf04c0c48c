// SPDX-License-Identifier: GPL-3.0-or-later
// Where a value lies across a track: the mapping of a curve's scale onto the track's width.
#pragma once

#include <algorithm>
#include <cmath>

namespace log_plot {

// Where values lie across a track whose scale runs from `left` to `right`, linear or
// logarithmic: 0 at the left edge, 1 at the right, beyond the ends outside 0 to 1 unless
// `clamped`. Nothing at or below 0 exists on a log scale: such a value lies beyond the left end.
// The mapping is monotonic, so it may follow a line reduction of the values. The logarithms of
// the ends are taken once, for all the values of a curve.
class TrackPositions {
  public:
    TrackPositions(double left, double right, bool log_scale, bool clamped)
        : left_(log_scale ? std::log10(left) : left),
          span_(log_scale ? std::log10(right) - std::log10(left) : right - left),
          log_scale_(log_scale),
          clamped_(clamped) {}

    double operator()(double value) const {
        double x = 0.0;
        if (log_scale_) {
            x = value > 0.0 ? (std::log10(value) - left_) / span_ : -1.0;
        } else {
            x = (value - left_) / span_;
        }
        return clamped_ ? std::clamp(x, 0.0, 1.0) : x;
    }

  private:
    double left_;  // the left end, or its logarithm on a log scale
    double span_;  // from the left end to the right, in the same terms
    bool log_scale_;
    bool clamped_;
};

// The position of one value, as TrackPositions gives it.
inline double track_position(double value, double left, double right, bool log_scale,
                             bool clamped) {
    return TrackPositions(left, right, log_scale, clamped)(value);
}

}  // namespace log_plot
