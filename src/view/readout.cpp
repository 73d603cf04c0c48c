// SPDX-License-Identifier: GPL-3.0-or-later
#include "readout.h"

#include <algorithm>
#include <cmath>

#include "las.h"

namespace view {

namespace {

// Finds the samples that belong to a depth and turns a log's curves into rows and text. Both
// searches first sort out the index through order_of, use a binary search where it has an order,
// and fall back on the whole index where it has none. readout_at takes one sample number from
// nearest_sample, reads that position in the curves and returns the rows that readout_text joins.
enum class Order { growing, falling, none };

// Only the ends and the middle are looked at: a depth index is sorted but for rare faults, and
// a full check would cost a pass over a million rows at each mouse move.
Order order_of(std::span<const double> index) {
    if (index.size() < 2) return Order::growing;
    // Equal depths among the three are allowed, but the ends must differ. A flat index, or one
    // with NaN at one of these places, fails both tests and counts as none.
    const double a = index.front(), m = index[index.size() / 2], b = index.back();
    if (a <= m && m <= b && a < b) return Order::growing;
    if (a >= m && m >= b && a > b) return Order::falling;
    return Order::none;
}

std::string value_text(double value) {
    if (!std::isfinite(value)) return "-";
    return las::format_number(value);
}

}  // namespace

std::optional<std::size_t> nearest_sample(std::span<const double> index, double depth) {
    const Order order = order_of(index);
    std::optional<std::size_t> best;
    auto consider = [&](std::size_t i) {
        if (i >= index.size() || !std::isfinite(index[i])) return;
        // The strict comparison keeps the sample considered first on a tie. With depths 10, 20, 30
        // and a depth of 15, position 0 is tried first and 20, just as far away, doesn't replace
        // it.
        if (!best || std::abs(index[i] - depth) < std::abs(index[*best] - depth)) best = i;
    };
    if (order == Order::none) {
        for (std::size_t i = 0; i < index.size(); ++i) consider(i);
        return best;
    }
    const auto it = order == Order::growing
                        ? std::lower_bound(index.begin(), index.end(), depth)
                        : std::lower_bound(index.begin(), index.end(), depth, std::greater<>());
    const std::size_t at = std::size_t(it - index.begin());
    // A missing depth beside the place found: look a little further on both sides.
    for (std::size_t d = 0; d < 8; ++d) {
        // Positions are unsigned, so the test keeps at - d - 1 from wrapping round below zero.
        // Positions past the end are dropped by consider.
        if (at >= d + 1) consider(at - d - 1);
        consider(at + d);
        if (best) break;
    }
    if (!best) {
        for (std::size_t i = 0; i < index.size(); ++i) consider(i);
    }
    return best;
}

SampleRange samples_between(std::span<const double> index, double from, double to) {
    const Order order = order_of(index);
    if (order == Order::none) return {0, index.size()};
    const double low = std::min(from, to), high = std::max(from, to);
    std::size_t first = 0, end = 0;
    if (order == Order::growing) {
        first = std::size_t(std::lower_bound(index.begin(), index.end(), low) - index.begin());
        end = std::size_t(std::upper_bound(index.begin(), index.end(), high) - index.begin());
    } else {
        first = std::size_t(std::lower_bound(index.begin(), index.end(), high, std::greater<>()) -
                            index.begin());
        end = std::size_t(std::upper_bound(index.begin(), index.end(), low, std::greater<>()) -
                          index.begin());
    }
    // For depths 0, 10, 20, 30, 40 and a window from 12 to 28 the searches give 2 and 3, widened
    // here to 1 and 4: the samples 10, 20 and 30.
    return {first > 0 ? first - 1 : 0, std::min(end + 1, index.size())};
}

std::vector<ReadoutRow> readout_at(const las::LasLog& log, double depth,
                                   const std::vector<std::string>& drawn) {
    std::vector<ReadoutRow> rows;
    const auto& curves = log.curves();
    if (curves.empty()) return rows;
    const auto sample = nearest_sample(curves.front().values, depth);
    auto row_of = [&](const las::Curve& curve) {
        // A curve shorter than the index, or an index without a finite depth, gives NaN, which
        // value_text shows as a dash.
        const double value = sample && *sample < curve.values.size()
                                 ? curve.values[*sample]
                                 : std::numeric_limits<double>::quiet_NaN();
        return ReadoutRow{curve.mnemonic, value_text(value), curve.unit};
    };
    // Marked by position, a curve gets one row even if `drawn` repeats its name, while two curves
    // with the same mnemonic both get theirs.
    std::vector<bool> listed(curves.size(), false);
    rows.push_back(row_of(curves.front()));
    listed[0] = true;
    for (const std::string& name : drawn) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!listed[i] && curves[i].mnemonic == name) {
                rows.push_back(row_of(curves[i]));
                listed[i] = true;
            }
        }
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!listed[i]) rows.push_back(row_of(curves[i]));
    }
    return rows;
}

std::string readout_text(const std::vector<ReadoutRow>& rows) {
    std::string text;
    for (const ReadoutRow& row : rows) {
        text += row.mnemonic + '\t' + row.value + '\t' + row.unit + '\n';
    }
    return text;
}

}  // namespace view
