// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_options.h"

#include <cstdlib>
#include <iostream>

namespace program_options {

// Runs a program's command line through getopt_long: help and version end the process here, other
// options go to the caller's callback. A refused option is first named from getopt's globals
// optind and optopt, so refused_option must run before the next getopt_long call changes them.
std::string refused_option(char** argv, bool missing_value) {
    const std::string_view arg = optind > 0 ? argv[optind - 1] : "";
    const bool long_option = missing_value ? arg.starts_with("--") : optopt == 0;
    if (!long_option) return std::string("-") + static_cast<char>(optopt);
    return std::string(missing_value ? arg.substr(0, arg.find('=')) : arg);
}

void usage_error(const Program& program, std::string_view message) {
    std::cerr << program.name << ": " << message << "\n" << program.help;
    std::exit(2);
}

int read_options(int argc, char** argv, const char* short_options, const option* long_options,
                 const Program& program, const std::function<void(int, const char*)>& take,
                 const std::function<void(const std::string&, bool)>& refuse) {
    opterr = 0;  // the messages are the program's
    for (int c; (c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1;) {
        switch (c) {
            case 'h':
                std::cout << program.help;
                std::exit(0);
            case 'V':
                std::cout << program.version << '\n';
                std::exit(0);
            case ':':
            case '?': {
                const bool missing_value = c == ':';
                const std::string refused = refused_option(argv, missing_value);
                // An empty std::function tests false, which picks the usage error; a `refuse` that
                // returns lets the scan go on with the next option.
                if (refuse) {
                    refuse(refused, missing_value);
                } else {
                    usage_error(program, "unknown option " + refused);
                }
                break;
            }
            default:
                take(c, optarg);
        }
    }
    // GNU getopt_long has by now moved the operands behind the options, so they run from here to
    // argc.
    return optind;
}

}  // namespace program_options
