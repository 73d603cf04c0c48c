// Warnings of the LAS reader that need the curves' names (internal to the module).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data_section.h"
#include "las.h"

namespace las {

// "line N: ..." for text read as missing (one per curve), for common gap markers that are not
// the NULL value (one per marker) and for a dropped last row, in the order of their lines.
std::vector<std::string> data_warnings(const DataNotes& notes, const std::vector<Curve>& curves,
                                       double null_value);

// "line N: ..." when the ~A line on line N names the columns (`names`) in another order than
// `curves`; empty otherwise.
std::string column_order_warning(std::size_t line, const std::vector<std::string>& names,
                                 const std::vector<Curve>& curves);

}  // namespace las
