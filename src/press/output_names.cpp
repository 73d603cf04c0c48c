// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_names.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A path's text in the platform's own form.
std::string platform_text(fs::path path) {
    return path.make_preferred().string();
}

}  // namespace

std::string path_text(const std::string& folder, const std::string& name) {
    if (name.empty()) return folder;
    return (fs::path(folder) / name).string();
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

std::string plotted_log_path(const std::string& input_directory, const std::string& file,
                             const std::string& input_type) {
    std::string path = path_text(input_directory, file);
    // Every ".csv", also one inside a folder's name: the conversion names its file so.
    if (input_type == "CSV") path = replace_all(std::move(path), ".csv", ".las");
    return path;
}

std::string conversion_copy_path(const std::string& output_directory, const std::string& file) {
    return replace_all(path_text(output_directory, file), ".csv", "_mod.txt");
}

std::string output_base(const std::string& output_directory, const std::string& file) {
    return replace_all(path_text(output_directory, file), ".las", "");
}

std::string output_name(const std::string& base_path, const std::string& suffix) {
    const fs::path base(base_path);
    std::string name = base.filename().string() + "_summary";
    // The suffix runs from the last dot, unless that dot starts the name (".well").
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    name += suffix;
    return platform_text(base.parent_path() / name);
}
