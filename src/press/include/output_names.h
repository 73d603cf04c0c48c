// SPDX-License-Identifier: GPL-3.0-or-later
// Where a plot's files go and what they are called: the folders that the Plot press fixes, the
// output base of an input, the JPEG and PDF names inside the time-stamped folder.
#pragma once

#include <string>
#include <string_view>

namespace press {

inline constexpr const char* input_folder = "input_files";
inline constexpr const char* output_folder = "output_files";

}  // namespace press

// folder and name joined with the platform's separator; an empty name gives the folder, an
// absolute name stands alone.
std::string path_text(const std::string& folder, const std::string& name);

// Every occurrence of `from` in `text` replaced by `to` (case-sensitive).
std::string replace_all(std::string text, std::string_view from, std::string_view to);

// The LAS file that the plot job reads for the input `file` of the input folder: for a CSV
// input, the LAS file that its conversion writes beside it.
std::string plotted_log_path(const std::string& input_directory, const std::string& file,
                             const std::string& input_type);
// The temporary copy that the conversion of the CSV input `file` writes into the output folder
// (its header line alone above the numbers): every ".csv" replaced by "_mod.txt".
std::string conversion_copy_path(const std::string& output_directory, const std::string& file);
// The output base of the input `file`: the output folder joined with it, every ".las" dropped.
std::string output_base(const std::string& output_directory, const std::string& file);

// The JPEG and PDF names for a base path inside the stamp folder: "_summary" appended, then the
// suffix replaced.
std::string output_name(const std::string& base_path, const std::string& suffix);
