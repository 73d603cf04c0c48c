// SPDX-License-Identifier: GPL-3.0-or-later
#include "curve_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "track_position.h"
#include "view_choice.h"

namespace view {

namespace {

// Picks the horizontal axis of a curve and places values on it. A track's fixed or typed range is
// used if it applies; otherwise the curve's own values are sampled, cut to their central
// percentiles and rounded outward, to whole decades on a log axis or to multiples of a 1, 2 or 5
// step on a linear one. A span of 150 gives a rough step of 15, hence 20, so 12 to 162 becomes 0
// to 180. The resulting scale is then passed back in to map single values to track positions.
double nice_step(double span) {
    const double rough = span / 10.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) return m * power;
    }
    return 10.0 * power;
}

ViewScale auto_scale(std::span<const double> values, bool log_scale) {
    // The percentiles of an even sample of at most some 65,000 values: the ends are rounded
    // outward to round numbers anyway, and a million-row curve is scaled in a few milliseconds.
    const std::size_t stride = std::max<std::size_t>(1, values.size() / 65536);
    std::vector<double> samples;
    samples.reserve(values.size() / stride + 1);
    for (std::size_t i = 0; i < values.size(); i += stride) {
        const double v = values[i];
        if (std::isfinite(v) && (!log_scale || v > 0.0)) samples.push_back(v);
    }
    if (samples.empty()) {  // a sparse curve whose samples the stride passed over
        for (double v : values) {
            if (std::isfinite(v) && (!log_scale || v > 0.0)) samples.push_back(v);
        }
    }
    ViewScale scale;
    scale.log_scale = log_scale;
    // The range leaves out the extreme percentiles, so outliers are expected and get drawn at the
    // edge.
    scale.clamped = true;
    // Still empty after the full pass means no value is usable, so a fixed range keeps the axis
    // valid.
    if (samples.empty()) {
        scale.left = log_scale ? 0.1 : 0.0;
        scale.right = log_scale ? 1000.0 : 1.0;
        return scale;
    }
    auto at = [&](double q) {
        const std::size_t k = std::size_t(q * double(samples.size() - 1));
        // This reorders `samples`, which is harmless to the second call because a rank doesn't
        // depend on the order.
        std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(k), samples.end());
        return samples[k];
    };
    double low = at(0.005), high = at(0.995);
    if (log_scale) {
        low = std::pow(10.0, std::floor(std::log10(low)));
        high = std::pow(10.0, std::ceil(std::log10(high)));
        // Values all equal to 10 give 10 for both ends; one decade is added, making 10 to 100.
        if (high <= low) high = low * 10.0;
    } else {
        // A flat curve would give a zero span, whose logarithm nice_step can't use. A constant 50
        // is widened to 45 to 55.
        if (high - low <= std::abs(high) * 1e-9) {
            const double half = std::max(std::abs(high) * 0.1, 1.0);
            low -= half;
            high += half;
        }
        const double step = nice_step(high - low);
        low = std::floor(low / step) * step;
        high = std::ceil(high / step) * step;
    }
    scale.left = low;
    scale.right = high;
    return scale;
}

}  // namespace

bool read_number(std::string_view text, double& value) {
    // from_chars, not stod: the program runs in the user's locale, whose decimal comma would
    // cut "1100.5" short.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a leading minus but not a plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Requiring the whole text to be consumed rejects "12abc"; the finite check is needed because
    // from_chars also parses "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

ViewScale scale_of_curve(const TrackChoice& track, std::span<const double> values) {
    const bool log_scale = track.scale == "log";
    ViewScale scale;
    scale.log_scale = log_scale;
    if (track.type == "res") {
        scale.left = 0.2;
        scale.right = 2000.0;
        return scale;
    }
    // On a log axis the preset's left end of 0 has no logarithm, so such a track goes on to the
    // automatic range.
    if (track.type == "gamma" && !log_scale) {
        scale.left = 0.0;
        scale.right = 200.0;
        return scale;
    }
    double low = 0.0, high = 0.0;
    // Only equal ends are refused: a minimum above the maximum is kept and gives a reversed axis.
    if (track.type == "user" && read_number(track.usermin, low) &&
        read_number(track.usermax, high) && low != high && (!log_scale || (low > 0 && high > 0))) {
        scale.left = low;
        scale.right = high;
        return scale;
    }
    return auto_scale(values, log_scale);
}

double across(const ViewScale& scale, double value) {
    if (std::isnan(value)) return value;
    return log_plot::track_position(value, scale.left, scale.right, scale.log_scale, scale.clamped);
}

}  // namespace view
