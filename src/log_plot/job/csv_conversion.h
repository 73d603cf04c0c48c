// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of the CSV input into a LAS file beside it, and its naming of a CSV log's
// curves, which the listing of a log's curves for the window's completion shares.
#pragma once

#include <string>
#include <vector>

namespace csv {
struct HeaderRows;
}

namespace config {
class ConfigStore;
}

namespace log_plot {

// The curve names that the LAS file gets for the columns of `header`: each name as the header row
// gives it, but an exact "MD", which becomes "DEPT". Throws Failure naming `in_path`, line 1 and
// the column's position for a column without a name.
std::vector<std::string> converted_names(const csv::HeaderRows& header, const std::string& in_path);

// The conversion alone: the CSV input named by `settings` into a LAS file beside it, its
// warnings added to `warnings`. Throws Failure (or another exception) naming the file and line.
void convert_csv_input(const config::ConfigStore& settings, std::vector<std::string>& warnings);

}  // namespace log_plot
