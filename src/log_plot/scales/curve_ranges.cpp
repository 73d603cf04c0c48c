// SPDX-License-Identifier: GPL-3.0-or-later
#include "curve_ranges.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace log_plot {

namespace {

// The rank of the fraction q (0 to 1) among n sorted samples, the nearest one.
std::size_t rank_of(std::size_t n, double q) {
    return static_cast<std::size_t>(std::floor(q * double(n - 1) + 0.5));
}

// 1, 2 or 5 x 10^k, the smallest at or above `span`.
double round_step(double span) {
    const double decade = std::pow(10.0, std::floor(std::log10(span)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= span * (1 - 1e-12)) return m * decade;
    }
    return 10.0 * decade;
}

CurveRange linear_range(double low, double high, double min_span) {
    if (high - low < min_span) {
        // Too narrow to be more than noise: the smallest span, centred on the samples.
        const double middle = (low + high) / 2;
        low = middle - min_span / 2;
        high = middle + min_span / 2;
    }
    if (!(high - low > std::max(std::abs(low), std::abs(high)) * 1e-9)) {
        // A constant curve: a span of a tenth of its value around it (1 around 0).
        const double half = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
        low -= half;
        high += half;
    }
    const double step = round_step((high - low) / 10.0);
    CurveRange range;
    range.left = std::floor(low / step) * step;
    range.right = std::ceil(high / step) * step;
    // A multiple of 0.1 computed as 3 * 0.1 carries a rounding error: snap to the step's digits.
    const double digits = std::pow(10.0, std::max(0.0, -std::floor(std::log10(step))));
    range.left = std::round(range.left * digits) / digits;
    range.right = std::round(range.right * digits) / digits;
    if (range.left == -0.0) range.left = 0.0;
    range.from_samples = true;
    return range;
}

CurveRange log_range(double low, double high) {
    double first = std::floor(std::log10(low));
    double last = std::ceil(std::log10(high));
    if (last <= first) last = first + 1;  // a power of ten alone: the decade above it
    CurveRange range;
    range.left = std::pow(10.0, first);
    range.right = std::pow(10.0, last);
    range.from_samples = true;
    return range;
}

}  // namespace

CurveRange robust_curve_range(std::span<const double> depth, std::span<const double> values,
                              double depth_first, double depth_second, bool log_scale) {
    return robust_range_of(window_samples(depth, values, depth_first, depth_second, log_scale),
                           log_scale);
}

std::vector<double> window_samples(std::span<const double> depth, std::span<const double> values,
                                   double depth_first, double depth_second, bool log_scale,
                                   std::size_t enough) {
    const double top = std::min(depth_first, depth_second);
    const double bottom = std::max(depth_first, depth_second);
    const std::size_t n = std::min(depth.size(), values.size());
    const auto in_window = [&](std::size_t i) { return top <= depth[i] && depth[i] <= bottom; };
    const auto usable = [&](std::size_t i) {
        const double v = values[i];
        return in_window(i) && std::isfinite(v) && (!log_scale || v > 0.0);
    };
    // The rows from the window's first to its last: a log's window is one stretch of them.
    std::size_t first = 0, end = n;
    while (first < end && !in_window(first)) ++first;
    while (end > first && !in_window(end - 1)) --end;
    enough = std::max<std::size_t>(enough, 1);
    std::vector<double> samples;

    // Every n-th row of a long stretch, n so that no more than `enough` are looked at: the
    // curve's spread without a pass over all of it.
    const std::size_t row_stride = std::max<std::size_t>(1, (end - first + enough - 1) / enough);
    if (row_stride > 1) {
        samples.reserve(enough);
        for (std::size_t i = first; i < end; i += row_stride) {
            if (usable(i)) samples.push_back(values[i]);
        }
        // A curve of gaps, or of few samples, would be missed by the rows: count its samples.
        if (samples.size() >= enough / 4) return samples;
        samples.clear();
    }
    std::size_t count = 0;
    for (std::size_t i = first; i < end; ++i) count += usable(i);
    const std::size_t stride = std::max<std::size_t>(1, (count + enough - 1) / enough);
    samples.reserve(count / stride + 1);
    std::size_t seen = 0;
    for (std::size_t i = first; i < end; ++i) {
        if (!usable(i)) continue;
        if (seen++ % stride == 0) samples.push_back(values[i]);
    }
    return samples;
}

std::pair<double, double> robust_limits(std::vector<double>& samples) {
    // A long log's percentiles from an even spread of its samples: the partial sorts below cost
    // some 20 ms per curve on a million samples, a tenth of that on this many, and the outward
    // rounding hides the difference. (A log that repeats itself with a period of the stride
    // would fool it; real logs don't.)
    constexpr std::size_t enough = 1 << 17;
    if (samples.size() > enough) {
        const std::size_t stride = (samples.size() + enough - 1) / enough;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < samples.size(); i += stride) samples[kept++] = samples[i];
        samples.resize(kept);
    }
    // Two partial sorts, the second only among the samples at or below the high rank.
    const std::size_t high_rank = rank_of(samples.size(), 0.995);
    const std::size_t low_rank = rank_of(samples.size(), 0.005);
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(high_rank), samples.end());
    const double high = samples[high_rank];
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(low_rank),
                     samples.begin() + std::ptrdiff_t(high_rank) + 1);
    return {samples[low_rank], high};
}

CurveRange robust_range_of(std::vector<double> samples, bool log_scale, double min_span,
                           double min_share) {
    if (samples.empty()) return log_scale ? CurveRange{1.0, 10.0, false} : CurveRange{};
    const auto [low, high] = robust_limits(samples);
    if (log_scale) return log_range(low, high);
    const double size = std::max(std::abs(low), std::abs(high));
    return linear_range(low, high, std::max(min_span, min_share * size));
}

}  // namespace log_plot
