// SPDX-License-Identifier: GPL-3.0-or-later
#include "working_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace launcher {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

fs::path home_folder() {
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
            home = entry->pw_dir;
        }
    }
    return home.empty() ? fs::path("/") : fs::path(home);
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs, which xdg-user-dirs writes as
// XDG_DOCUMENTS_DIR="$HOME/Documents" or with an absolute path; a desktop session seldom
// exports the variable itself, so the file is what usually names the folder.
std::optional<fs::path> documents_from_user_dirs(const fs::path& home) {
    std::string config_home = env("XDG_CONFIG_HOME");
    const fs::path config = config_home.empty() ? home / ".config" : fs::path(config_home);
    std::ifstream file(config / "user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.starts_with("$HOME")) return home / fs::path(value.substr(5)).relative_path();
        if (value.starts_with("/")) return fs::path(value);
        return std::nullopt;  // neither form the file allows
    }
    return std::nullopt;
}

}  // namespace

fs::path working_folder() {
    const fs::path home = home_folder();
    const std::string documents = env("XDG_DOCUMENTS_DIR");
    if (!documents.empty()) return fs::path(documents) / "Varendo";
    if (const auto from_file = documents_from_user_dirs(home)) return *from_file / "Varendo";
    return home / "Varendo";
}

FolderState folder_state(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return FolderState::to_lay_out;
    if (!fs::is_directory(status)) return FolderState::not_a_folder;
    // An empty folder (made by hand) holds nothing to keep; anything else is the user's and
    // stays as it is.
    if (fs::is_empty(folder, ec) && !ec) return FolderState::to_lay_out;
    return missing_entries(folder).empty() ? FolderState::ready : FolderState::incomplete;
}

std::vector<std::string> missing_entries(const fs::path& folder) {
    std::vector<std::string> missing;
    for (const char* entry : {"config.txt", "ornel.png", "input_files"}) {
        std::error_code ec;
        if (!fs::exists(folder / entry, ec)) missing.emplace_back(entry);
    }
    return missing;
}

}  // namespace launcher
