// SPDX-License-Identifier: GPL-3.0-or-later
#include "axis_ends.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "failure.h"

namespace log_plot {

namespace {

std::string number_text(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// QCustomPlot silently ignores a range outside these bounds (QCPRange::minRange, maxRange),
// which would leave the axis at its default 0 to 5.
constexpr double max_extent = 1e250;
constexpr double min_span = 1e-280;

// The end of a log axis that replaces one of 0 or less, `other` being the positive end.
double end_below(double other, double smallest_positive) {
    if (!(smallest_positive > 0.0) || !std::isfinite(smallest_positive)) {
        return std::min(1.0, other) / 10.0;
    }
    // QCustomPlot refuses a log range whose ends' ratio overflows: a sample of 1e-320 can't be
    // shown beside 200, and the axis stops 300 decades below its other end.
    const double limit = std::max(std::min(smallest_positive, other), other * 1e-300);
    double power = std::pow(10.0, std::floor(std::log10(limit)));
    // log10 of a value just below a power of ten may round up to it.
    if (power > limit) power /= 10.0;
    // An end equal to the other would leave no axis: one decade more.
    if (power >= other) power /= 10.0;
    return power;
}

}  // namespace

AxisEnds axis_ends(double first, double second, bool log_scale, const std::string& axis,
                   double smallest_positive) {
    if (!std::isfinite(first) || !std::isfinite(second)) {
        throw Failure(axis + ": the limits must be finite numbers: " + number_text(first) +
                      " and " + number_text(second));
    }
    // A log axis can't show 0 or less. Such an end (the "gamma" preset's 0.0, an "auto" track
    // whose samples reach 0 or below) becomes the power of ten at or below the smallest positive
    // sample, so that every sample the axis can show is inside it; that power also stays below
    // the other end. Without a positive sample it becomes one tenth of the smaller of 1 and the
    // other end, so that the first decade tick, 1, stays inside with room to its left. With
    // both ends at 0 or less the axis shows 0.1 to 1.
    if (log_scale) {
        if (first <= 0.0 && second <= 0.0) {
            const bool first_left = first <= second;
            first = first_left ? 0.1 : 1.0;
            second = first_left ? 1.0 : 0.1;
        } else if (first <= 0.0) {
            first = end_below(second, smallest_positive);
        } else if (second <= 0.0) {
            second = end_below(first, smallest_positive);
        }
    }
    AxisEnds ends{std::min(first, second), std::max(first, second), first <= second};
    // Equal ends (a constant curve on an "auto" track, a one-sample window) would make a
    // singular axis: spread them by 5 % each way, as plotting tools commonly do.
    const double magnitude = std::max(std::abs(ends.lower), std::abs(ends.upper));
    if (ends.upper - ends.lower <= magnitude * 1e-15) {
        if (magnitude == 0.0) {
            ends.lower = -0.05;
            ends.upper = 0.05;
        } else {
            ends.lower -= 0.05 * std::abs(ends.lower);
            ends.upper += 0.05 * std::abs(ends.upper);
        }
        ends.first_is_lower = true;
    }
    const auto refuse = [&](const char* why) {
        throw Failure(axis + ": the limits " + number_text(first) + " and " + number_text(second) +
                      why);
    };
    if (ends.lower <= -max_extent || ends.upper >= max_extent ||
        !(ends.upper - ends.lower < max_extent)) {
        refuse(" are too far apart to draw");
    }
    if (!(ends.upper - ends.lower > min_span)) refuse(" are too close together to draw");
    return ends;
}

}  // namespace log_plot
