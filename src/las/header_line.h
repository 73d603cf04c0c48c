// SPDX-License-Identifier: GPL-3.0-or-later
// One header line of a ~V, ~W, ~C or ~P section (internal to the module).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "las.h"

namespace las {

// Splits "MNEM.UNIT VALUE : DESCRIPTION": the mnemonic runs to the first period, the unit from
// there to the first blank, the value to the last colon. Tolerates a missing colon, a missing
// period and colons inside the unit or the value (hh:mm). The text must already be UTF-8.
HeaderItem parse_header_line(std::string_view line);

// Why a ~C line is likely no curve definition (a rule line, a row of column titles): "no period"
// or "a blank in its mnemonic"; empty for a line that reads as a definition.
std::string curve_line_doubt(std::string_view line);

// True for a line that holds only numbers (blank- or comma-separated): a data row.
bool is_row_of_numbers(std::string_view line);

// The words after the section word of a ~A line, split at blanks ("~A  DEPTH  GR" gives DEPTH,
// GR): the columns' titles, which a mnemonic with a blank spans more than one of; none for a
// LAS 3.0 data line that names its definition after '|'.
std::vector<std::string> data_line_names(std::string_view line);

}  // namespace las
