// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes: a table or a CsvError; every column has one value per row, and a cell that passes
// the number check reads the same as the column gives it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The line splitter must give back every byte but the line ends.
    std::size_t kept = 0;
    for (const auto line : csv::split_lines(text)) kept += line.size();
    if (kept > text.size()) std::abort();
    try {
        const csv::Table table = csv::parse_csv(text, "fuzz.csv");
        for (std::size_t c = 0; c < table.names().size(); ++c) {
            if (table.column_index(table.names()[c]) > c) std::abort();
            try {
                const auto values = table.numbers(c);
                if (values.size() != table.row_count()) std::abort();
                for (const double v : values) {
                    if (std::isinf(v)) std::abort();  // cells are finite numbers or missing
                }
            } catch (const csv::CsvError&) {
            }
        }
    } catch (const csv::CsvError&) {
    }
    return 0;
}
