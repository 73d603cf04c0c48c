// SPDX-License-Identifier: GPL-3.0-or-later
// The demo working directory handed to a new user: varendo-plot --demo DIR.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// The installed demo: <prefix>/share/varendo/demo beside <prefix>/bin/<program>, so that a
// relocated or unpacked install finds its own. A program run from the build folder falls back
// to the source tree's demo/. Nothing when neither is there.
std::optional<std::filesystem::path> installed_demo_dir(const std::filesystem::path& program);

// Copies the demo's working files (config.txt, input_files/, ornel.png) into `target` and
// makes an empty target/output_files/. Refuses a target that exists and is not an empty
// folder. Prints what it did on standard output, a failure on standard error; yields the
// program's exit status: 0 done, 1 a copy failed, 2 refused or no demo found.
int copy_demo(const std::string& target, const std::filesystem::path& program);

// Copies the demo entries (config.txt, input_files/, ornel.png) from `demo` into `target`, or
// with `only_missing` those that `target` lacks, made writable for the user. Returns the entry
// whose copy failed (with `ec` set), empty when all went well.
std::string copy_demo_entries(const std::filesystem::path& demo,
                              const std::filesystem::path& target, std::error_code& ec,
                              bool only_missing = false);

// Adds to the folder `target` the demo entries it lacks and an empty output_files/, keeping
// everything it holds. For the launcher, which found a working folder that is incomplete. Yields
// the exit status as copy_demo does.
int fill_demo(const std::string& target, const std::filesystem::path& program);
