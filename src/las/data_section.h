// SPDX-License-Identifier: GPL-3.0-or-later
// The data section (~A, ~Log_Data) of a LAS file as columns of doubles (internal to the module).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "data_format.h"

namespace las {

// Parses `section`, the text from the line after the section's ~ line up to the next ~ line;
// its first line is line `first_line` of the file. Returns one column per curve, empty for a
// curve that `format.keep` leaves out. A row of the
// wrong size throws LasError("line N: ..."); an incomplete last row is dropped and described in
// `notes`, with the text fields and common markers met in each column.
std::vector<std::vector<double>> parse_data(std::string_view section, std::size_t first_line,
                                            const DataFormat& format, DataNotes& notes);

}  // namespace las
