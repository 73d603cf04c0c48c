// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces that the row parsers of the data section share (internal to the module): tokens,
// the cut of a line into fields, a field's value and the tally of what was no number.
// data_section.cpp runs the parsers over a section; blank_rows.cpp holds the hot loop for the
// common blank-separated layout, data_rows.cpp the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data_format.h"
#include "las_text.h"
#include "mapped_file.h"

namespace las {

inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

struct Token {
    const char* begin;
    const char* end;
};

inline const char* line_end(const char* p, const char* end) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return nl ? static_cast<const char*>(nl) : end;
}

// Blank lines and # comment lines may stand anywhere in the data.
inline bool is_content_line(const char* p, const char* eol) {
    while (p < eol && is_blank(*p)) ++p;
    return p < eol && *p != '#';
}

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-1234.5678") of at most 15 digits: the digits as a whole number, divided by a
// power of ten. Both are exact doubles, so the one rounding of the division gives the correctly
// rounded value, the same as from_chars; anything else goes to from_chars. Reads from `p` up to
// the first byte that is neither a digit nor the first point and returns its place; `plain` is
// true and `value` set when there were 1 to 15 digits. Inlined into the hot loop of
// blank_rows.cpp, which reads a token while it scans it, and used by token_number: every layout
// reads a value alike. `p` is before `end`.
[[gnu::always_inline]] inline const char* read_plain_decimal(const char* p, const char* end,
                                                             bool& plain, double& value) {
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
            ++count;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    plain = count > 0 && count <= 15;
    if (plain) {
        const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
        value = negative ? -magnitude : magnitude;
    }
    return p;
}

// The token as a number; false for text (a word, ****, a quoted text, an empty field).
bool token_number(Token t, double& value);

// The largest of the common markers: only values at or below it need the marker check.
inline constexpr double kMarkerCeiling = -999.0;

// What one chunk met besides numbers, per column. Filled off the fast path only: text fields
// always go through from_chars, and every marker lies at or below kMarkerCeiling.
class Tally {
  public:
    explicit Tally(std::size_t curves) : columns_(curves) {}

    [[gnu::cold]] [[gnu::noinline]] void text(std::size_t column, std::size_t line, Token t) {
        if (column >= columns_.size() || t.begin == t.end) return;  // an empty field is a gap
        Column& c = columns_[column];
        if (c.texts++ == 0) {
            c.first_text_line = line;
            c.first_text = t;
        }
    }
    // The index is never missing, so a marker there says nothing.
    [[gnu::noinline]] void marker(std::size_t column, std::size_t line, double value) {
        if (column == 0 || column >= columns_.size()) return;
        for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
            if (value != kCommonMarkers[k]) continue;
            Column& c = columns_[column];
            if (c.markers[k]++ == 0) c.first_marker_line[k] = line;
        }
    }
    // Takes back what a row that is then dropped added.
    void forget_row(const char* p, const char* eol, const DataFormat& format);
    // Adds this chunk's findings to `notes`; chunks are added in file order.
    void add_to(std::vector<ColumnNotes>& notes) const;

  private:
    struct Column {
        std::size_t texts = 0;
        std::size_t first_text_line = 0;
        Token first_text{nullptr, nullptr};
        std::array<std::size_t, kCommonMarkers.size()> markers{};
        std::array<std::size_t, kCommonMarkers.size()> first_marker_line{};
    };
    std::vector<Column> columns_;
};

// A field of column `column` on line `line`. The index (column 0) is never NULL: a depth equal
// to the NULL value is a depth.
inline double field_value(Token t, std::size_t column, std::size_t line, double null_value,
                          Tally& tally) {
    double value;
    if (!token_number(t, value)) {
        tally.text(column, line, t);
        return kMissing;
    }
    if (column == 0) return value;
    if (value == null_value) return kMissing;
    if (value <= kMarkerCeiling) tally.marker(column, line, value);
    return value;
}

// A quoted text ("pick gamma") is one token, blanks and commas inside it included.
inline const char* skip_quoted(const char* p, const char* eol) {
    const void* close = std::memchr(p + 1, *p, static_cast<std::size_t>(eol - p - 1));
    return close ? static_cast<const char*>(close) + 1 : eol;
}

enum class Split { blanks, comma, tab };

inline Split split_of(const DataFormat& format) {
    return format.comma ? Split::comma : format.tab ? Split::tab : Split::blanks;
}

// Calls store(index, token) for each value of the line and returns the count of values.
// `needed`: the values that the row still lacks, which decides whether an empty field after a
// last TAB counts.
template <class Store>
std::size_t split_line(const char* p, const char* eol, Split split, std::size_t needed,
                       Store&& store) {
    std::size_t count = 0;
    if (split == Split::blanks) {
        for (;;) {
            while (p < eol && is_blank(*p)) ++p;
            if (p == eol) return count;
            const char* begin = p;
            if (*p == '"' || *p == '\'') p = skip_quoted(p, eol);
            while (p < eol && !is_blank(*p)) ++p;
            store(count++, Token{begin, p});
        }
    }
    const char separator = split == Split::comma ? ',' : '\t';
    bool after_separator = false;
    if (split == Split::tab) {
        // Real TAB files open every row with a TAB; it opens no field.
        while (p < eol && *p != '\t' && is_blank(*p)) ++p;
        if (p < eol && *p == '\t') ++p;
    }
    for (;;) {
        while (p < eol && is_blank(*p) && *p != separator) ++p;
        const char* begin = p;
        while (p < eol && *p != separator) {
            if (*p == '"' || *p == '\'') {
                p = skip_quoted(p, eol);
            } else {
                ++p;
            }
        }
        const char* end = p;
        while (end > begin && is_blank(end[-1])) --end;
        // A TAB that ends a row ("1\t2\t") opens a field only for a row that needs one more.
        if (p == eol && begin == end && after_separator && split == Split::tab && count >= needed)
            return count;
        store(count++, Token{begin, end});
        if (p == eol) return count;
        ++p;  // the separator
        after_separator = true;
    }
}

// "3 values where 4 curves are declared"
std::string count_text(std::size_t values, std::size_t curves);

struct Rows {
    std::size_t count = 0;            // rows stored
    std::size_t bad_line = 0;         // line number of the first row of the wrong size, 0 when none
    std::size_t bad_values = 0;       // its count of values
    const char* bad_begin = nullptr;  // where that line begins
    const char* after_bad = nullptr;  // where the text after that line begins
};

// The row parsers of an unwrapped section: from `p` to `end`, line `line` first, each row stored
// at rows first_row... of `columns` (a null column is left out), at most `capacity` rows. They
// stop at the first row of the wrong size (or beyond the capacity) and describe it in the result.
//
// Any layout, one line per row, cut by split_line.
Rows parse_rows(const char* p, const char* end, std::size_t line, const DataFormat& format,
                double* const* columns, std::size_t first_row, std::size_t capacity, Tally& tally,
                PageRelease& release);
// Blank-separated rows in one pass over the bytes (blank_rows.cpp), for data of `curves` columns
// whose NULL value is `null_value`; they come as values, not in the format, so that the loop
// keeps them in registers as it did when the compiler could pass them so itself.
// `kNullAmongLowValues`: the NULL value lies at or below kMarkerCeiling, as it does in nearly
// every log, so that one compare per value finds both the NULL value and the markers.
template <bool kNullAmongLowValues>
Rows parse_blank_separated_rows(const char* p, const char* end, std::size_t line,
                                std::size_t curves, double null_value, double* const* columns,
                                std::size_t first_row, std::size_t capacity, Tally& tally,
                                PageRelease& release);

}  // namespace las
