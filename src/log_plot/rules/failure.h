// SPDX-License-Identifier: GPL-3.0-or-later
// The failure that ends a job: an ordered list of arguments, each a text or a whole number,
// printed as an argument list ("('min',)") or as an argument text ("'min'").
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace log_plot {

using FailureArg = std::variant<std::string, long long>;

class Failure : public std::exception {
  public:
    Failure() = default;
    explicit Failure(std::string text);
    explicit Failure(std::vector<FailureArg> args);

    const std::vector<FailureArg>& args() const { return args_; }
    // "('DEPTHS',)", "()", "('a', 3)"
    std::string arg_list() const;
    // The argument list without any "(", ")" or ",": "'DEPTHS'"
    std::string arg_text() const;
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    std::vector<FailureArg> args_;
    std::string what_;
};

// The literal form of one argument: digits for a number; a text between single quotes, or
// between double quotes when it holds a single quote and no double quote.
std::string literal_form(const FailureArg& arg);

// The failure that the current exception stands for, for the two job entries: a Failure as it is,
// a missing setting as its name, any other exception as its message.
Failure current_failure();

}  // namespace log_plot
