// SPDX-License-Identifier: GPL-3.0-or-later
// The names and units rows above a CSV log's data.
#include "csv_reader.h"

namespace csv {

HeaderRows read_header_rows(std::string_view text) {
    HeaderRows rows;
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a spreadsheet's byte order mark
    if (pos >= text.size()) return rows;
    rows.lines = 1;
    for (const std::string& field : split_fields(next_line(text, pos))) {
        rows.names.emplace_back(trim_blanks(field));
    }
    if (pos >= text.size()) return rows;
    rows.lines = 2;
    for (const std::string& field : split_fields(next_line(text, pos))) {
        rows.units.emplace_back(trim_blanks(field));
    }
    rows.data = text.substr(pos);
    return rows;
}

}  // namespace csv
