// The conversion's naming of a CSV log's curves, shared with the listing of a log's curves for
// the window's completion so that both name them alike.
#pragma once

#include <string>
#include <vector>

namespace csv {
struct HeaderRows;
}

// The curve names that the LAS file gets for the columns of `header`: each name as the header row
// gives it, but an exact "MD", which becomes "DEPT". Throws Failure naming `in_path`, line 1 and
// the column's position for a column without a name.
std::vector<std::string> converted_names(const csv::HeaderRows& header, const std::string& in_path);
