// SPDX-License-Identifier: GPL-3.0-or-later
#include "setting_numbers.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "failure.h"

namespace log_plot {

namespace {

// Reads settings texts as numbers in two stages: a scan by hand decides whether the text has the
// allowed form, and std::from_chars then computes the value. Both readers strip blanks first and
// throw Failure, quoting the text as it was given, when the scan doesn't end exactly at the last
// character. A well-formed number that doesn't fit its type is no failure: read_number passes it
// to out_of_range_value, and read_whole_number returns the nearest limit of long long.
bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view strip_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view text) {
    return literal_form(std::string(text));
}

// A decimal number too large or too small for a double: +-infinity or +-0, as strtod gives.
// `s` has passed the grammar check; its exponent's digits may themselves be huge.
double out_of_range_value(std::string_view s) {
    const bool negative = s.front() == '-';
    if (s.front() == '-' || s.front() == '+') s.remove_prefix(1);
    const auto e = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, e);
    // Decimal exponent of the mantissa's first significant digit.
    long long magnitude = 0;
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const auto first_whole = whole.find_first_not_of('0');
    // Counts places from the decimal point: "250" has its first significant digit at magnitude 2,
    // and "0.004" at -3, since two zeros precede the 4.
    if (first_whole != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - first_whole) - 1;
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        magnitude = -static_cast<long long>(fraction.find_first_not_of('0')) - 1;
    }
    if (e != std::string_view::npos) {
        std::string_view exponent = s.substr(e + 1);
        const bool exp_negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
            exponent.remove_prefix(1);
        }
        long long value = 0;
        if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), value).ec !=
            std::errc()) {
            // An exponent too long even for long long. A quarter of the maximum keeps its sign's
            // effect and leaves room to add the mantissa's magnitude without overflow.
            value = LLONG_MAX / 4;
        }
        magnitude += exp_negative ? -value : value;
    }
    // The value is already known not to fit a double, so the sign of the magnitude is enough:
    // 1e400 gives 400 and infinity, -1e-400 gives -400 and so -0.0.
    const double result = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -result : result;
}

}  // namespace

double read_number(std::string_view text) {
    const std::string_view s = strip_blanks(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    // Digits on either side of the point will do, so "5." and ".5" pass, but "", "+" and "."
    // don't.
    bool ok = digits > 0;
    if (ok && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        ok = exp_digits > 0;
    }
    // This also keeps out "inf" and "nan", which from_chars would accept, and it guarantees that s
    // isn't empty when s.front() is read below.
    if (!ok || i != s.size()) throw Failure("not a number: " + quoted(text));

    // from_chars takes no leading '+'.
    const std::string_view digits_part = s.front() == '+' ? s.substr(1) : s;
    double value = 0.0;
    const auto result =
        std::from_chars(digits_part.data(), digits_part.data() + digits_part.size(), value);
    if (result.ec == std::errc::result_out_of_range) return out_of_range_value(s);
    if (result.ec != std::errc() || result.ptr != digits_part.data() + digits_part.size()) {
        throw Failure("not a number: " + quoted(text));
    }
    return value;
}

long long read_whole_number(std::string_view text) {
    const std::string_view s = strip_blanks(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t first_digit = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == first_digit || i != s.size()) throw Failure("not a whole number: " + quoted(text));

    const bool negative = s.front() == '-';
    long long value = 0;
    // Only the digits are parsed and the sign is applied afterwards. The text of LLONG_MIN itself
    // overflows as a positive number, yet still comes out right through the limit returned below.
    const auto result = std::from_chars(s.data() + first_digit, s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Still a whole number, just a huge one: it compares unequal to any count we use.
        return negative ? LLONG_MIN : LLONG_MAX;
    }
    return negative ? -value : value;
}

}  // namespace log_plot
