// SPDX-License-Identifier: GPL-3.0-or-later
#include "range_number.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace log_plot {

// Writes the number in scientific form first, only to learn its decimal exponent, and then returns
// either that text or the fixed form.
std::string format_range_number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    char buf[64];
    const auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci_text(buf, sci.ptr - buf);
    const auto e = sci_text.find('e');
    int exponent = 0;
    // from_chars takes no leading '+', so it is stepped over: "1e+16" is read from the "16", while
    // "1e-05" keeps its sign and gives -5.
    std::from_chars(sci_text.data() + e + 1 + (sci_text[e + 1] == '+'),
                    sci_text.data() + sci_text.size(), exponent);
    // to_chars already writes the exponent with its sign and at least two digits.
    if (value != 0.0 && (exponent >= 16 || exponent < -4)) return std::string(sci_text);

    // This overwrites the buffer that sci_text views, so sci_text must not be used from here on.
    const auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, fixed.ptr - buf);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace log_plot
