// SPDX-License-Identifier: GPL-3.0-or-later
#include "las_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "las.h"

namespace las {

namespace {
// Only A to Z change, whatever the locale, so the bytes of non-ASCII characters compare as they
// are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool istarts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

double parse_number(std::string_view text) {
    text = trim(text);
    // from_chars refuses a leading '+', which some writers put before positive values.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: "12abc" stops at the "a" and gives NaN, as does a value
    // out of double's range such as "1e999".
    if (ec != std::errc() || ptr != end || text.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

std::string format_number(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 gives "0.1" and parse_number returns the value unchanged.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

}  // namespace las
