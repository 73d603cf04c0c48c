// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace log_plot {

namespace {

// Drops the zeros at the end of a fraction, and the point when nothing is left after it.
void trim_fraction(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

}  // namespace

std::string short_number(double value, int digits) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0.0) return "0";

    // The exponent is that of the value after rounding: 999999.7 rounds to 1e6.
    char buffer[400];
    const auto sci = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1);
    const std::string_view sci_text(buffer, static_cast<std::size_t>(sci.ptr - buffer));
    const std::size_t e = sci_text.find('e');
    int exponent = 0;
    std::from_chars(sci_text.data() + e + 1 + (sci_text[e + 1] == '+'),
                    sci_text.data() + sci_text.size(), exponent);

    if (exponent < -4 || exponent >= 6) {
        std::string mantissa(sci_text.substr(0, e));
        trim_fraction(mantissa);
        return mantissa + "e" + std::to_string(exponent);
    }
    const int decimals = std::max(0, digits - 1 - exponent);
    const auto fixed =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, fixed.ptr);
    trim_fraction(text);
    return text;
}

std::array<std::string, 2> end_labels(double first, double second) {
    // 17 significant digits tell any two doubles apart.
    for (int digits = 4;; ++digits) {
        std::array<std::string, 2> labels{short_number(first, digits),
                                          short_number(second, digits)};
        if (labels[0] != labels[1] || first == second || digits >= 17) return labels;
    }
}

}  // namespace log_plot
