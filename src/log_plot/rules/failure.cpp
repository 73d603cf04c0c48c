// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "config_store.h"

namespace log_plot {

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0.
std::size_t utf8_sequence(const std::string& text, std::size_t at) {
    // char may be signed, and the range checks need values from 0 to 255.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Leads 0x80 to 0xC1 fall through to 0: they are continuation bytes, or could only start an
    // overlong form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text gives 0 before any
    // byte past it is read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
    }
    return length;
}

void append_hex(std::string& out, unsigned char c) {
    // Room for the backslash, the x, two digits and the closing null.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
}

// Bytes that are no UTF-8 (a file name in another encoding) show as \xNN, so that the literal
// is valid text wherever it goes.
std::string quote_text(const std::string& text) {
    const bool has_single = text.find('\'') != std::string::npos;
    const bool has_double = text.find('"') != std::string::npos;
    const char quote = (has_single && !has_double) ? '"' : '\'';
    std::string out(1, quote);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence(text, i);
            if (length == 0) {
                append_hex(out, c);
            } else {
                out.append(text, i, length);
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Reached only when the text holds both kinds of quote, as otherwise the chosen
                // one is not in it: a'b"c becomes 'a\'b"c'.
                if (c == quote) {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c < 0x20 || c == 0x7f) {
                    append_hex(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += quote;
    return out;
}

// The plain form for what(): arguments joined by spaces, with no quotes or escapes.
std::string describe(const std::vector<FailureArg>& args) {
    std::string text;
    for (const auto& a : args) {
        if (!text.empty()) text += ' ';
        text += std::holds_alternative<std::string>(a) ? std::get<std::string>(a)
                                                       : std::to_string(std::get<long long>(a));
    }
    return text;
}

}  // namespace

Failure::Failure(std::string text) : Failure(std::vector<FailureArg>{std::move(text)}) {}

// what_ is made from args_, not from the moved-from parameter; this relies on args_ being declared
// before what_.
Failure::Failure(std::vector<FailureArg> args) : args_(std::move(args)), what_(describe(args_)) {}

std::string literal_form(const FailureArg& arg) {
    if (const auto* number = std::get_if<long long>(&arg)) return std::to_string(*number);
    return quote_text(std::get<std::string>(arg));
}

std::string Failure::arg_list() const {
    std::string list = "(";
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (i > 0) list += ", ";
        list += literal_form(args_[i]);
    }
    // A single argument keeps a trailing comma, as in ('min',).
    if (args_.size() == 1) list += ',';
    return list + ")";
}

// Works on the finished list, so brackets and commas inside a text go too: the one argument "a(b),
// c" gives 'ab c'.
std::string Failure::arg_text() const {
    std::string text;
    for (const char c : arg_list()) {
        if (c != '(' && c != ')' && c != ',') text += c;
    }
    return text;
}

// Rethrows the exception being handled, so it must be called from within a catch block; with none
// active, the bare throw ends the program. Failure has to be caught ahead of std::exception, its
// base, or its separate arguments would shrink to the single text of what().
Failure current_failure() {
    try {
        throw;
    } catch (const Failure& f) {
        return f;
    } catch (const config::ConfigMissing& e) {
        return Failure(e.name());
    } catch (const std::out_of_range& e) {
        // A lookup by name (a curve, a column) that found nothing: what() is the name.
        return Failure(e.what());
    } catch (const std::bad_alloc&) {
        // A fixed text, because what() of bad_alloc differs between standard libraries.
        return Failure("out of memory");
    } catch (const std::exception& e) {
        return Failure(e.what());
    } catch (...) {
        return Failure("unknown failure");
    }
}

}  // namespace log_plot
