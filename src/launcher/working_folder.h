// Where the launcher keeps the user's working folder, and the folder's first layout.
#pragma once

#include <filesystem>
#include <string>

namespace launcher {

// $XDG_DOCUMENTS_DIR/Varendo: the variable, else the documents folder that the user's
// user-dirs.dirs names, else the home folder.
std::filesystem::path working_folder();

// What the launcher must do with the working folder before the window can start there.
enum class FolderState { ready, to_lay_out, not_a_folder };
FolderState folder_state(const std::filesystem::path& folder);

}  // namespace launcher
