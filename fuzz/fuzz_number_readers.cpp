// SPDX-License-Identifier: GPL-3.0-or-later
// The two number readers against a plain reference grammar and strtod.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "failure.h"
#include "setting_numbers.h"

namespace {

const std::regex& number_grammar() {
    static const std::regex re(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)");
    return re;
}

const std::regex& whole_grammar() {
    static const std::regex re(R"(^\s*[+-]?[0-9]+\s*$)");
    return re;
}

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;  // the grammar check is a regex; keep it quick
    const std::string text(reinterpret_cast<const char*>(data), size);
    // std::regex \s and isspace differ on vertical tab and friends only in exotic locales.
    std::setlocale(LC_ALL, "C");
    const bool has_nul = text.find('\0') != std::string::npos;

    const bool number_ok = !has_nul && std::regex_match(text, number_grammar());
    try {
        const double value = log_plot::read_number(text);
        if (!number_ok) std::abort();
        const double expected = std::strtod(text.c_str(), nullptr);
        if (!same(value, expected)) std::abort();
    } catch (const log_plot::Failure&) {
        if (number_ok) std::abort();
    }

    const bool whole_ok = !has_nul && std::regex_match(text, whole_grammar());
    try {
        const long long value = log_plot::read_whole_number(text);
        if (!whole_ok) std::abort();
        errno = 0;
        const long long expected = std::strtoll(text.c_str(), nullptr, 10);
        if (value != expected) std::abort();
    } catch (const log_plot::Failure&) {
        if (whole_ok) std::abort();
    }
    return 0;
}
