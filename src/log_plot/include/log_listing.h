// SPDX-License-Identifier: GPL-3.0-or-later
// What the input folder and a log's header hold, for the window's completion: the logs that can
// be plotted and the curves a plot of one of them can name. Quick and quiet: only headers are
// read, and whatever can't be read lists nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace log_plot {

struct CurveHeader {
    std::string mnemonic;
    std::string unit;
    std::string description;
};

// The files of `folder` whose names end in ".las" or ".csv" in any letter case, sorted without
// regard to case. Empty when the folder can't be read.
std::vector<std::string> list_input_logs(const std::filesystem::path& folder);

// The curves of the log at `path` as its plot names them, in the log's order. A name ending in
// ".csv" (any case) is a CSV log: its header row and units row, the names as the conversion
// writes them into the LAS file (an exact "MD" becomes "DEPT", which comes first; a name given
// twice gets ":1"). Anything else is read as a LAS file up to its data section. Empty when the
// file can't be read or its header can't be parsed.
std::vector<CurveHeader> list_log_curves(const std::filesystem::path& path);

}  // namespace log_plot
