// SPDX-License-Identifier: GPL-3.0-or-later
// The header style's title block: the well as its log's ~W section names it, the log's file and
// the depth window.
#pragma once

#include <string>
#include <vector>

namespace las {
class LasLog;
}

namespace log_plot {

struct WellBlock {
    std::string well;  // WELL; the file's name when the log names no well
    std::vector<std::string>
        details;       // "UWI 100091604920W300" (or API), "Company ...", "Field ..."
    std::string file;  // the log's file name, without its folder
    // "Depth 1500 to 1800 M", the ends rounded to the decimals of the log's depth step (its ~W
    // STEP, else its index's first step), at most 2, without trailing zeros.
    std::string window;
};

// `log_file` is the path the log was read from; `depth_unit` the depth curve's own unit.
WellBlock well_block(const las::LasLog& log, const std::string& log_file, double depth_min,
                     double depth_max, const std::string& depth_unit);

}  // namespace log_plot
