// The data section (~A, ~Log_Data) of a LAS file as columns of doubles (internal to the module).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace las {

struct DataFormat {
    std::size_t curves = 0;
    bool wrapped = false;         // WRAP YES: a depth step may run over several lines
    bool comma = false;           // DLM COMMA; SPACE and TAB both split at runs of blanks
    double null_value = -999.25;  // read as a missing value (NaN)
    bool parallel = true;         // may split the section over two threads
};

// True when the first row of `section` splits at commas into exactly `curves` fields: the data
// of a file that declares no DLM but separates its values by commas.
bool looks_comma_separated(std::string_view section, std::size_t curves);

// Parses `section`, the text from the line after the section's ~ line up to the next ~ line;
// its first line is line `first_line` of the file. Returns one column per curve. A row of the
// wrong size throws LasError("line N: ..."); an incomplete last row is dropped and described in
// `warning` ("line N: ...").
std::vector<std::vector<double>> parse_data(std::string_view section, std::size_t first_line,
                                            const DataFormat& format, std::string& warning);

}  // namespace las
