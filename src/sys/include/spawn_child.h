// SPDX-License-Identifier: GPL-3.0-or-later
// Programs started as children of this process, by posix_spawn(3): no copy of the process is
// made, so a large process (a plot holding a log) starts one as cheaply as a small one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sys {

struct SpawnRequest {
    // The program first, then its arguments.
    std::vector<std::string> argv;
    // Looked up on the PATH as a shell would (a name without a slash); else argv[0] is its path.
    bool search_path = false;
    // Descriptors the child gets: {this process's descriptor, the number it has in the child}.
    std::vector<std::pair<int, int>> descriptors;
    // /dev/null as the child's standard input.
    bool input_from_null = false;
    // The child's working folder; empty: this process's.
    std::filesystem::path folder;
    // Signals whose action the child gets back as the default (ones this process ignores).
    std::vector<int> default_signals;
};

// Starts the program; its process id, or -1 with errno set (the program not found or not
// executable, the folder not there, no process to be had).
pid_t spawn(const SpawnRequest& request);

}  // namespace sys
