// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one of the programs beside the launcher and passes its console lines through.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct ChildRun {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path folder;  // the working directory it runs in
    bool pass_through = true;      // copy its output to the launcher's own console as it comes
    // Test seam: a child still running after this long is ended, and counts as a success.
    std::optional<std::chrono::milliseconds> end_after;
};

struct ChildOutcome {
    int exit_status = 0;
    int signal_number = 0;  // the signal that ended it, or 0
    bool ended_by_seam = false;
    std::string output;  // the end of what it wrote, both streams as they came
};

ChildOutcome run_child(const ChildRun& run);

// "exit status 1" or "signal 11 (Segmentation fault)", for the failure messages.
std::string describe_exit(const ChildOutcome& outcome);

}  // namespace launcher
