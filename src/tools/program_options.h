// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the programs' command lines that they share: GNU's long options read with
// getopt_long, -h/--help and -V/--version answered alike, and an option that getopt_long refuses
// named as the user wrote it.
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <string_view>

namespace program_options {

struct Program {
    std::string_view name;  // "varendo-las": the start of its messages
    std::string_view help;  // what --help prints, and a usage error after its message
    std::string version;    // the line that --version prints
};

// The option that getopt_long has just refused, as the user wrote it: an unknown long one whole,
// a long one without its value by its name, a short one by its letter (which may stand in a
// cluster such as "-xj4"). A long option is the argument before optind; a value is missing only
// when the option ends the command line.
std::string refused_option(char** argv, bool missing_value);

// Prints "NAME: MESSAGE" and the help on standard error and ends the program with status 2.
[[noreturn]] void usage_error(const Program& program, std::string_view message);

// Reads the options of argv with getopt_long in the order given (getopt's own messages off):
// -h/--help prints the help and -V/--version the version line on standard output, and the
// program ends with status 0; any other option goes to `take` with its value (optarg). An option
// that getopt_long refuses goes to `refuse` with its name and whether it only lacks its value
// (short_options starting with ':'); without `refuse`, it is a usage error "unknown option X".
// Returns the place in argv of the first operand.
int read_options(int argc, char** argv, const char* short_options, const option* long_options,
                 const Program& program, const std::function<void(int, const char*)>& take,
                 const std::function<void(const std::string&, bool)>& refuse = {});

}  // namespace program_options
