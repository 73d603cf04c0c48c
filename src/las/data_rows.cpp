// SPDX-License-Identifier: GPL-3.0-or-later
// What the row parsers share out of line: the number of a token, the tally of a chunk, the row
// parser of any layout, and the looks at a section's first row that pick its layout.
#include "data_rows.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace las {

namespace {

// A token that is a plain decimal through its end.
bool plain_decimal(const char* p, const char* end, double& value) {
    // read_plain_decimal looks at its first byte without a bounds check, so an empty token has to
    // be turned away here.
    if (p == end) return false;
    bool plain = false;
    double read = 0.0;
    // Reaching `end` proves that the whole token was used: "12ft" stops at the f. A number of 16
    // digits gets to the end but comes back with `plain` false.
    if (read_plain_decimal(p, end, plain, read) != end || !plain) return false;
    value = read;
    return true;
}

}  // namespace

// What the quick path refuses, such as "1e3" or more than 15 digits, gets a second try with
// from_chars.
bool token_number(Token t, double& value) {
    if (plain_decimal(t.begin, t.end, value)) return true;
    const char* b = t.begin;
    if (b < t.end && *b == '+') ++b;  // from_chars refuses a leading plus
    auto [ptr, ec] = std::from_chars(b, t.end, value);
    // A number followed by other characters is text, and so is one outside the range of a double,
    // which from_chars reports in `ec`.
    return ec == std::errc() && ptr == t.end;
}

void Tally::add_to(std::vector<ColumnNotes>& notes) const {
    notes.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        ColumnNotes& n = notes[i];
        if (c.texts != 0 && n.texts == 0) {
            n.first_text_line = c.first_text_line;
            n.first_text.assign(c.first_text.begin, c.first_text.end);
        }
        n.texts += c.texts;
        for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
            if (c.markers[k] != 0 && n.markers[k] == 0)
                n.first_marker_line[k] = c.first_marker_line[k];
            n.markers[k] += c.markers[k];
        }
    }
}

// Splits the line again and undoes what field_value counted for it. The first lines noted may
// stay: add_to ignores them once their count is back at 0.
void Tally::forget_row(const char* p, const char* eol, const DataFormat& format) {
    split_line(p, eol, split_of(format), format.curves, [&](std::size_t i, Token t) {
        // A row that is too long has fields past the last column, which were never tallied.
        if (i >= columns_.size()) return;
        Column& c = columns_[i];
        double value;
        if (!token_number(t, value)) {
            if (t.begin != t.end && c.texts != 0) --c.texts;
        } else if (i != 0 && value != format.null_value) {
            for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
                // A column left out of the parse was never tallied, so its count is 0 here and,
                // being unsigned, would wrap.
                if (value == kCommonMarkers[k] && c.markers[k] != 0) --c.markers[k];
            }
        }
    });
}

std::string count_text(std::size_t values, std::size_t curves) {
    return std::to_string(values) + (values == 1 ? " value" : " values") + " where " +
           std::to_string(curves) + (curves == 1 ? " curve is" : " curves are") + " declared";
}

Rows parse_rows(const char* p, const char* end, std::size_t line, const DataFormat& format,
                double* const* columns, std::size_t first_row, std::size_t capacity, Tally& tally,
                PageRelease& release) {
    Rows rows;
    const std::size_t curves = format.curves;
    const double null_value = format.null_value;
    const Split split = split_of(format);
    // `line` also advances over blank and comment lines, so `bad_line` is a place in the text, not
    // a row number.
    for (; p < end; ++line) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            const std::size_t row = first_row + rows.count;
            // A row beyond the capacity is still split, for its count of values, but nothing of it
            // is stored or tallied.
            const bool room = rows.count < capacity;
            const std::size_t values =
                split_line(p, eol, split, curves, [&](std::size_t i, Token t) {
                    if (i < curves && room && columns[i] != nullptr)
                        columns[i][row] = field_value(t, i, line, null_value, tally);
                });
            // The fields of a row of the wrong size may already be stored and tallied;
            // `rows.count` leaves the row out, and forget_row can take back its tally.
            if (values != curves || !room) {
                rows.bad_line = line;
                rows.bad_values = values;
                rows.bad_begin = p;
                rows.after_bad = eol == end ? end : eol + 1;
                return rows;
            }
            ++rows.count;
            release.behind(p);
        }
        p = eol + 1;
    }
    return rows;
}

bool looks_comma_separated(std::string_view section, std::size_t curves) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            const auto commas = static_cast<std::size_t>(std::count(p, eol, ','));
            // Without the test for 0, a section of one curve would pass with no comma at all, as 0
            // + 1 == 1.
            return commas != 0 && commas + 1 == curves;
        }
        p = eol + 1;
    }
    return false;
}

bool first_row_has_tab(std::string_view section) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) return std::memchr(p, '\t', eol - p) != nullptr;
        p = eol + 1;
    }
    return false;
}

// `format.curves` matters for a TAB at the end of the row: "1\t2\t" counts as 3 values when 3
// curves are declared, but as 2 when 2 are.
std::size_t first_row_values(std::string_view section, const DataFormat& format) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol))
            return split_line(p, eol, split_of(format), format.curves, [](std::size_t, Token) {});
        p = eol + 1;
    }
    return 0;
}

}  // namespace las
