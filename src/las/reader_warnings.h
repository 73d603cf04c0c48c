// SPDX-License-Identifier: GPL-3.0-or-later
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

// "line N: ..." when the ~A line on line N names the columns in another order than `curves`;
// empty otherwise. `words`: the line's words after the section word, split at blanks; they are
// read into titles as ~C names the curves, so a mnemonic that holds a blank is one title.
std::string column_order_warning(std::size_t line, const std::vector<std::string>& words,
                                 const std::vector<Curve>& curves);

}  // namespace las
