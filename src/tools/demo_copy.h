// The demo working directory handed to a new user: varendo-plot --demo DIR.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The installed demo: <prefix>/share/varendo/demo beside <prefix>/bin/<program>, so that a
// relocated or unpacked install finds its own. A program run from the build folder falls back
// to the source tree's demo/. Nothing when neither is there.
std::optional<std::filesystem::path> installed_demo_dir(const std::filesystem::path& program);

// Copies the demo's working files (config.txt, input_files/, ornel.png) into `target` and
// makes an empty target/output_files/. Refuses a target that exists and is not an empty
// folder. Prints what it did on standard output, a failure on standard error; yields the
// program's exit status: 0 done, 1 a copy failed, 2 refused or no demo found.
int copy_demo(const std::string& target, const std::filesystem::path& program);
