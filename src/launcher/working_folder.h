// SPDX-License-Identifier: GPL-3.0-or-later
// Where the launcher keeps the user's working folder, and the folder's first layout.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace launcher {

// $XDG_DOCUMENTS_DIR/Varendo: the variable, else the documents folder that the user's
// user-dirs.dirs names, else the home folder.
std::filesystem::path working_folder();

// What the launcher must do with the working folder before the window can start there:
// nothing, lay it out (it doesn't exist or is empty), refuse it (a file), or complete it (it
// lacks some of the files a working folder holds: missing_entries).
enum class FolderState { ready, to_lay_out, not_a_folder, incomplete };
FolderState folder_state(const std::filesystem::path& folder);

// The entries of a working folder (config.txt, ornel.png, input_files) that `folder` lacks.
std::vector<std::string> missing_entries(const std::filesystem::path& folder);

}  // namespace launcher
