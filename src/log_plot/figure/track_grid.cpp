// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_grid.h"

#include <algorithm>
#include <cmath>

namespace log_plot {

namespace {

// Where `value` lies across a log scale, 0 at the left edge and 1 at the right.
double across_log(double left, double right, double value) {
    // The edges may run either way: with left 100 and right 1, the value 10 gives (1 - 2) / (0 -
    // 2) = 0.5.
    return (std::log10(value) - std::log10(left)) / (std::log10(right) - std::log10(left));
}

}  // namespace

void log_grid_values(double left, double right, std::vector<double>& decades,
                     std::vector<double>& between) {
    decades.clear();
    between.clear();
    const double low = std::min(left, right), high = std::max(left, right);
    // Written as negations so that a NaN edge is turned away too; both lists then stay empty and
    // log10 never sees zero or less.
    if (!(low > 0.0) || !std::isfinite(high) || !(high > low)) return;
    // Rounded outward to whole decades: 0.2 to 2000 gives -1 to 4. The lines at 0.1 and 10000 fail
    // the range test below, but the decade of 0.1 still supplies 0.2 to 0.9.
    const double first = std::floor(std::log10(low));
    const double last = std::ceil(std::log10(high));
    // Beyond some 60 decades the light lines would merge into a grey field: decades only.
    const bool light = last - first <= 60;
    for (double k = first; k <= last && k - first <= 400; ++k) {
        const double decade = std::pow(10.0, k);
        // Relative to the decade, so a line that falls on an edge isn't lost to rounding in pow.
        const double tolerance = decade * 1e-9;
        if (low - tolerance <= decade && decade <= high + tolerance) decades.push_back(decade);
        if (!light) continue;
        for (int m = 2; m <= 9; ++m) {
            const double v = m * decade;
            if (low - tolerance <= v && v <= high + tolerance) between.push_back(v);
        }
    }
}

std::vector<GridLine> track_grid_lines(double left, double right, bool log_scale) {
    std::vector<GridLine> lines;
    if (!log_scale) {
        // Nine inner lines, 0.1 to 0.9; the edges get none, and their values play no part.
        for (int i = 1; i < 10; ++i) lines.push_back({i / 10.0, GridLineKind::division});
        return lines;
    }
    std::vector<double> decades, between;
    log_grid_values(left, right, decades, between);
    for (const double v : decades) {
        lines.push_back({across_log(left, right, v), GridLineKind::decade});
    }
    for (const double v : between) {
        lines.push_back({across_log(left, right, v), GridLineKind::between});
    }
    // Merges the two lists from left to right; on a reversed scale each arrives in descending
    // order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const GridLine& a, const GridLine& b) { return a.across < b.across; });
    return lines;
}

GridPen grid_pen(GridLineKind kind) {
    switch (kind) {
        case GridLineKind::decade:
            return {0xa0, 0.6};
        case GridLineKind::between:
            return {0xdc, 0.4};
        case GridLineKind::division:
            break;
    }
    return {0xd0, 0.5};
}

}  // namespace log_plot
