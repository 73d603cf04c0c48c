// SPDX-License-Identifier: GPL-3.0-or-later
// A log opened for viewing: a LAS file read whole, or a CSV log converted in memory (nothing is
// written beside it), with the reader's warnings.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "las.h"

namespace view {

struct LoadedLog {
    std::string path;  // as given
    las::LasLog log;
    std::vector<std::string> warnings;  // each naming the file
    bool from_csv = false;
};

// Whether `path` names a CSV log: a name ending in ".csv" in any letter case.
bool is_csv_name(const std::string& path);

// Reads the log at `path`. Throws std::runtime_error whose what() names the file (and the line
// for a parse error); a log without curves or without rows is refused likewise.
LoadedLog load_log(const std::string& path);

}  // namespace view
