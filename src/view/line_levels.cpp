// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "readout.h"

namespace view {

namespace {

// A level's rows are this many times coarser than the level below it (the samples first).
constexpr std::size_t level_step = 16;
// A level is used only where it cuts each row of the screen into at least this many: rows that
// are not aligned with the screen's then shift a point by a quarter of a pixel row at most.
constexpr double rows_per_screen_row = 4.0;
// No level is kept with fewer rows than this: a window it would serve is cheap from the level
// below.
constexpr std::size_t fewest_level_rows = 1024;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// `value` as a float no larger (down) or no smaller (up) than it, so that a row's extremes kept
// in floats still hold every sample of the row between them; beyond the floats' range, the
// largest float of its sign, which is still drawn (at the track's edge).
float rounded(double value, bool up) {
    constexpr float largest = std::numeric_limits<float>::max();
    if (std::abs(value) > double(largest)) return std::copysign(largest, float(value));
    float f = float(value);
    if (up ? double(f) < value : double(f) > value) {
        f = std::nextafter(f, up ? largest : -largest);
    }
    return f;
}

log_plot::ReducedLine reduce_part(std::span<const double> depth, std::span<const double> values,
                                  const DepthWindow& window, int rows) {
    const SampleRange range = samples_between(depth, window.top, window.bottom);
    const std::size_t count = range.end - range.first;
    return log_plot::reduced_line(depth.subspan(range.first, count),
                                  values.subspan(range.first, count), window.top, window.bottom,
                                  rows);
}

}  // namespace

LineLevels::LineLevels(std::span<const double> depth, std::span<const double> values,
                       const DepthExtent& extent)
    : depth_(depth), values_(values), extent_(extent) {
    const double whole = extent.bottom - extent.top;
    const std::size_t finest = std::min(depth.size(), values.size()) / level_step;
    if (!(whole > 0.0) || finest < fewest_level_rows) return;
    // The finest level's extremes from the samples, in doubles while they are gathered; each
    // coarser level's from the one below, sixteen of its rows to one.
    std::vector<double> low(finest, INFINITY), high(finest, -INFINITY);
    const double per_depth = double(finest) / whole;
    const std::size_t count = std::min(depth.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double d = depth[i], v = values[i];
        if (!std::isfinite(d) || !std::isfinite(v)) continue;
        const double at = (d - extent.top) * per_depth;
        const std::size_t row = at <= 0.0 ? 0 : std::min(std::size_t(at), finest - 1);
        low[row] = std::min(low[row], v);
        high[row] = std::max(high[row], v);
    }
    double step = whole / double(finest);
    while (true) {
        Level level;
        level.step = step;
        level.low.resize(low.size());
        level.high.resize(high.size());
        for (std::size_t r = 0; r < low.size(); ++r) {
            const bool empty = low[r] > high[r];
            level.low[r] = empty ? float(nan) : rounded(low[r], false);
            level.high[r] = empty ? float(nan) : rounded(high[r], true);
        }
        levels_.push_back(std::move(level));
        if (low.size() / level_step < fewest_level_rows) break;
        const std::size_t coarser = (low.size() + level_step - 1) / level_step;
        for (std::size_t r = 0; r < coarser; ++r) {
            const std::size_t end = std::min(low.size(), (r + 1) * level_step);
            double lo = INFINITY, hi = -INFINITY;
            for (std::size_t k = r * level_step; k < end; ++k) {
                lo = std::min(lo, low[k]);
                hi = std::max(hi, high[k]);
            }
            low[r] = lo;
            high[r] = hi;
        }
        low.resize(coarser);
        high.resize(coarser);
        step *= double(level_step);
    }
}

log_plot::ReducedLine LineLevels::level_line(const Level& level, const DepthWindow& window,
                                             int rows) const {
    // The level's rows that meet the window and one either side, so that the line runs on past
    // the window's edges; each row gives its extremes at its middle, the one nearer the point
    // before first, and a row without samples breaks the line.
    const auto row_at = [&](double d) {
        const double at = std::floor((d - extent_.top) / level.step);
        return std::clamp(at, 0.0, double(level.low.size() - 1));
    };
    const auto first = std::size_t(row_at(window.top - level.step));
    const auto last = std::size_t(row_at(window.bottom + level.step));
    std::vector<double> depth, value;
    depth.reserve(2 * (last - first + 1));
    value.reserve(2 * (last - first + 1));
    for (std::size_t r = first; r <= last; ++r) {
        // The middle of the row's part within the log: a coarser level's last row may reach
        // past its bottom.
        const double start = extent_.top + double(r) * level.step;
        const double middle = (start + std::min(start + level.step, extent_.bottom)) / 2.0;
        const double lo = level.low[r], hi = level.high[r];
        if (std::isnan(lo)) {
            if (!value.empty() && !std::isnan(value.back())) {
                depth.push_back(middle);
                value.push_back(nan);
            }
            continue;
        }
        const bool high_first =
            !value.empty() && !std::isnan(value.back()) && hi - value.back() < value.back() - lo;
        depth.push_back(middle);
        value.push_back(high_first ? hi : lo);
        if (hi != lo) {
            depth.push_back(middle);
            value.push_back(high_first ? lo : hi);
        }
    }
    return log_plot::reduced_line(depth, value, window.top, window.bottom, rows);
}

log_plot::ReducedLine LineLevels::line(const DepthWindow& window, int rows) const {
    const Level* from = nullptr;
    for (const Level& level : levels_) {
        if (window.span() / level.step >= rows_per_screen_row * rows) {
            from = &level;  // a coarser one that still fits replaces a finer one
        }
    }
    if (from == nullptr) return reduce_part(depth_, values_, window, rows);
    return level_line(*from, window, rows);
}

}  // namespace view
