// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers shared by the LAS reader and writer (internal to the module).
#pragma once

#include <string>
#include <string_view>

namespace las {

inline bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII case-insensitive comparison; LAS keywords (YES, COMMA, ~ASCII) come in any case.
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view s, std::string_view prefix);

// The whole text (blanks around allowed) as a number, or NaN when it isn't one.
double parse_number(std::string_view text);

}  // namespace las

namespace las {

// A line as UTF-8: kept when it is valid UTF-8, else read as Windows-1252 (a superset of
// Latin-1 for the printable range), as old Kansas and Norwegian files need.
std::string to_utf8(std::string_view line);

class MappedFile;

struct TextSurvey;

// Whole-file preparation before lines are split. Returns true and fills `out` when the text had
// to be rewritten: UTF-16 (by its byte order mark, or by NULs beside the leading ~) becomes UTF-8;
// lone CR line ends become LF. Otherwise `text` is usable as it is, after `skip` bytes (a UTF-8
// byte order mark). `through`: the mapping that holds `text`, to be searched through its file
// (see scan_blocks). `survey`: filled for the text as usable, when it wasn't rewritten.
bool prepare_text(std::string_view text, std::string& out, std::size_t& skip,
                  const MappedFile* through = nullptr, TextSurvey* survey = nullptr);

}  // namespace las
