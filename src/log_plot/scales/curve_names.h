// SPDX-License-Identifier: GPL-3.0-or-later
// Which curves of a log the names of the settings stand for. Settings hold names in upper case;
// logs may write their mnemonics in any case, or give a curve twice.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The mnemonic among `mnemonics` (file order) that `name` stands for: the one equal to it, else
// the one whose upper-cased form equals it; of two or more such, the first, with a warning added
// to `warnings`. Empty when none.

namespace las {
class LasLog;
struct Curve;
}  // namespace las

namespace log_plot {

std::string find_curve(const std::vector<std::string>& mnemonics, const std::string& name,
                       std::vector<std::string>& warnings);

// The curve of that exact mnemonic. Throws Failure whose one argument is the mnemonic when the
// log lacks it: the plot's report of a channel that isn't there.
const las::Curve& curve_or_fail(const las::LasLog& log, const std::string& mnemonic);

// The curves that a plot keeps.
struct CurveSelection {
    std::vector<std::size_t> kept;      // positions in `mnemonics`, in file order
    std::string depth;                  // the depth curve's mnemonic, empty when the log has none
    std::vector<std::string> warnings;  // one text per warning, without the file's name
};

// The depth curves and the requested names (upper-cased here, as the plot request compares them).
// "DEPT" and "DEPTH" are kept when the log has them exactly; only when it has neither is a
// mnemonic of another letter case taken (DEPT before DEPTH), then the first renamed duplicate
// ("DEPT:1"). The depth curve is "DEPT" when kept, else "DEPTH", else the one so found. Without
// any, a warning names the log's index.
CurveSelection select_curve_names(const std::vector<std::string>& mnemonics,
                                  const std::vector<std::string>& plot_curves);

// Whether a log's index stands in for the depth curve it lacks: named MD (as exports name the
// measured depth) or measured in a unit of length, with values that only grow or only fall.
// The warning that says so (in place of the one of select_curve_names), or nothing.
std::optional<std::string> index_as_depth(const las::Curve& index);

}  // namespace log_plot
