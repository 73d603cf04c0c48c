// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_levels.h"

#include <cmath>

#include "readout.h"

namespace view {

namespace {

// A level's rows are this many times coarser than the level below it (the samples first).
constexpr std::size_t level_step = 16;
// A level is used only where it cuts each row of the screen into at least this many: rows that
// are not aligned with the screen's then shift a point by a quarter of a pixel row at most.
constexpr double rows_per_screen_row = 4.0;

std::vector<double> searchable(const std::vector<double>& depth) {
    std::vector<double> out(depth);
    double last = NAN;
    for (double& d : out) {
        if (std::isnan(d)) {
            d = last;
        } else {
            last = d;
        }
    }
    // Breaks before the first depth take the first depth.
    double first = NAN;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (std::isnan(*it)) {
            *it = first;
        } else {
            first = *it;
        }
    }
    return out;
}

ReducedLine reduce_part(std::span<const double> depth, std::span<const double> search,
                        std::span<const double> values, const DepthWindow& window, int rows) {
    const SampleRange range = samples_between(search, window.top, window.bottom);
    const std::size_t count = range.end - range.first;
    return reduced_line(depth.subspan(range.first, count), values.subspan(range.first, count),
                        window.top, window.bottom, rows);
}

}  // namespace

LineLevels::LineLevels(std::span<const double> depth, std::span<const double> values,
                       const DepthExtent& extent)
    : depth_(depth), values_(values), extent_(extent) {
    std::span<const double> below_depth = depth, below_values = values;
    std::size_t rows = depth.size() / level_step;
    while (rows >= 1024) {
        Level level;
        level.rows = int(rows);
        level.line = reduced_line(below_depth, below_values, extent.top, extent.bottom, level.rows);
        level.search = searchable(level.line.depth);
        levels_.push_back(std::move(level));
        below_depth = levels_.back().line.depth;
        below_values = levels_.back().line.value;
        rows /= level_step;
    }
}

ReducedLine LineLevels::line(const DepthWindow& window, int rows) const {
    const double whole = extent_.bottom - extent_.top;
    const Level* from = nullptr;
    for (const Level& level : levels_) {
        if (whole > 0.0 && level.rows * window.span() / whole >= rows_per_screen_row * rows) {
            from = &level;  // a coarser one that still fits replaces a finer one
        }
    }
    if (from == nullptr) return reduce_part(depth_, depth_, values_, window, rows);
    return reduce_part(from->line.depth, from->search, from->line.value, window, rows);
}

}  // namespace view
