// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the log at one depth, as the readout panel lists them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace las {
class LasLog;
}

namespace view {

// The sample nearest to `depth` in the depth index `index` (growing, falling or in no order;
// missing depths are passed over); nothing when the index has no depth at all.
std::optional<std::size_t> nearest_sample(std::span<const double> index, double depth);

// The first sample at or below `depth` in a growing or falling index and the sample after the
// last one above `to`: the part of the log that a window from `from` to `to` needs, with one
// sample beyond each end so that the line runs on past the window's edges. The whole log for an
// index in no order.
struct SampleRange {
    std::size_t first = 0;
    std::size_t end = 0;
};
SampleRange samples_between(std::span<const double> index, double from, double to);

struct ReadoutRow {
    std::string mnemonic;
    std::string value;  // "-" for a missing value
    std::string unit;
};

// Every curve's value at the sample nearest to `depth`, the curves of `drawn` first (in that
// order), then the others in log order; the depth index itself first of all.
std::vector<ReadoutRow> readout_at(const las::LasLog& log, double depth,
                                   const std::vector<std::string>& drawn);

// The rows as text for the panel and the clipboard: one line each, "MNEMONIC<TAB>VALUE<TAB>UNIT".
std::string readout_text(const std::vector<ReadoutRow>& rows);

}  // namespace view
