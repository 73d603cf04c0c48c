/*
 * Turns whatever exception is being handled into one Failure, and renders a Failure's arguments,
 * each a string or an integer, as text. Construction joins them plainly with spaces; arg_list
 * builds a quoted tuple from literal_form, and arg_text thins that tuple out.
 */
#include "failure.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "config_store.h"

namespace {

std::string quote_text(const std::string& text) {
    const bool has_single = text.find('\'') != std::string::npos;
    const bool has_double = text.find('"') != std::string::npos;
    // Double quotes are used only when the text holds a single quote and no double one: it's
    // becomes "it's". With both kinds present, single quotes enclose it and inner ones get a
    // backslash.
    const char quote = (has_single && !has_double) ? '"' : '\'';
    std::string out(1, quote);
    for (const unsigned char c : text) {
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
                if (c == quote) {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c < 0x20 || c == 0x7f) {
                    // Four characters such as \x1b plus the terminating null. Bytes from 0x80 up
                    // skip this branch, so UTF-8 passes through unchanged.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += quote;
    return out;
}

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

// Members initialise in declaration order, so args_ must be declared before what_, which reads it.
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
    // A lone argument keeps a trailing comma: ('x',).
    if (args_.size() == 1) list += ',';
    return list + ")";
}

std::string Failure::arg_text() const {
    std::string text;
    // Also drops these characters inside an argument: 'a, b' comes out as 'a b', quotes kept.
    for (const char c : arg_list()) {
        if (c != '(' && c != ')' && c != ',') text += c;
    }
    return text;
}

// Call it only from within a catch handler: the bare throw terminates the program when no
// exception is active. Derived types must stay ahead of std::exception.
Failure current_failure() {
    try {
        throw;
    } catch (const Failure& f) {
        return f;
    } catch (const ConfigMissing& e) {
        return Failure(e.name());
    } catch (const std::out_of_range& e) {
        // A lookup by name (a curve, a column) that found nothing: what() is the name.
        return Failure(e.what());
    } catch (const std::bad_alloc&) {
        return Failure("out of memory");
    } catch (const std::exception& e) {
        return Failure(e.what());
    } catch (...) {
        return Failure("unknown failure");
    }
}
