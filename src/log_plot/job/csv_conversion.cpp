// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of a comma-separated log into a LAS file beside it.
//
// Input: a header line of channel names, a units row, then data rows. The depth channel is the
// column named "DEPT", or "MD" (renamed to "DEPT"). A temporary copy without the units row goes
// into the output folder, the CSV reader reads that copy, and the LAS file is written beside the
// input before the copy is removed. After a failure, files already written stay. A cell that is no
// number is refused in the depth column and a missing value elsewhere, with a warning per column.
#include "csv_conversion.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "config_store.h"
#include "csv_reader.h"
#include "failure.h"
#include "las.h"
#include "output_names.h"
#include "replace_file.h"
#include "setting_numbers.h"
#include "whole_file.h"

namespace log_plot {

namespace {

// The names as the header line of the temporary copy: a name that holds a comma or a quote is
// quoted, so that the copy's reader splits the line as the input's was split.
std::string join_commas(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        if (fields[i].find_first_of(",\"") == std::string::npos) {
            line += fields[i];
            continue;
        }
        line += '"';
        for (const char c : fields[i]) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line;
}

// Creates the temporary copy under `path`, or under a hidden name of its own beside it when a
// file (a user's, a link, a pipe) has that name already, and writes the header line and the data
// rows; the path written. Created fresh (O_EXCL): nothing that is there is written through or
// replaced.
std::string write_temporary_file(const std::string& path, const std::string& header,
                                 std::string_view data) {
    const std::string header_line = header + '\n';
    std::string written = path;
    int error = sys::create_fresh(written, {header_line, data});
    for (int attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        written = sys::part_name_beside(path);
        error = sys::create_fresh(written, {header_line, data});
    }
    if (error != 0) {
        throw Failure(path + ": cannot be written: " + std::generic_category().message(error));
    }
    return written;
}

// The reader reads the temporary copy, which lacks the units row: its line n (n >= 2) is the
// input's line n + 1. Name the input's line, which the user can fix.
Failure in_input_terms(const csv::CsvError& error, const std::string& in_path) {
    if (error.line() < 2) return Failure(std::string(error.what()));
    return Failure(in_path + ": line " + std::to_string(error.line() + 1) + ": " + error.detail());
}

// "FILE: line N: NAME: K values are not numbers ...", the line counted in the input, which
// has the units row that the temporary copy lacks.
std::string text_cells_warning(const std::string& in_path, const std::string& name,
                               const csv::Table::TextCells& cells) {
    std::string text = cells.first_text;
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return in_path + ": line " + std::to_string(cells.first_line + 1) + ": " + name + ": " +
           (cells.count == 1 ? std::string("1 value is not a number")
                             : std::to_string(cells.count) + " values are not numbers") +
           " and written as missing (NULL), the first \"" + text + "\"";
}

// Whether the file at `path` is an earlier conversion of this input: its header as the
// conversion writes it (the company it names, the same curves in the same order as `text`, the
// new conversion). Anything else there is the user's.
bool earlier_conversion(const std::string& path, const std::string& text) {
    try {
        const las::LasLog before = las::read_las_header(path);
        const las::LasLog now = las::parse_las(text, path);
        const std::string* company = before.well_item("COMP");
        const std::string* ours = now.well_item("COMP");
        return company != nullptr && ours != nullptr && *company == *ours &&
               before.mnemonics() == now.mnemonics();
    } catch (const las::LasError&) {
        return false;
    }
}

// The LAS file whole or not at all: a failed write leaves an earlier file of that name as it was.
// A file of that name that the conversion didn't write is kept, and the conversion fails.
void write_las_file(const las::LasLog& log, const std::string& path, const std::string& in_path) {
    std::string text;
    try {
        text = las::format_las(log);
    } catch (const las::LasError& error) {
        throw Failure(path + ": " + error.what());
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !earlier_conversion(path, text)) {
        throw Failure(path + ": a file of this name is there and is no conversion of " + in_path +
                      "; it is kept. Move or rename it to convert the CSV file, or plot it with "
                      "the type LAS");
    }
    write_whole_file(path, text);
}

// Steps up to the removal of the temporary file; any failure throws. The warnings about the
// input's cells go to `warnings`.
void convert_csv_to_las(const config::ConfigStore& settings, std::vector<std::string>& warnings) {
    const std::string in_dir = settings.get("INPUT", "directory");
    const std::string in_file = settings.get("INPUT", "file");
    const std::string in_path = path_text(in_dir, in_file);
    // The LAS path and the temporary file are named by replacing ".csv"; without it the LAS file
    // would be written over the input itself.
    if (in_file.find(".csv") == std::string::npos) {
        throw Failure(in_path +
                      ": the file name holds no \".csv\" (in lower case), so the LAS file would "
                      "replace the input; rename the file to end in \".csv\"");
    }

    std::string text;
    try {
        text = csv::read_text_file(in_path);
    } catch (const csv::CsvError& error) {
        throw Failure(std::string(error.what()));
    }
    const csv::HeaderRows head = csv::read_header_rows(text);
    if (head.lines == 0) {
        throw Failure(in_path + ": the file is empty; a header line and a units row are needed");
    }
    if (head.lines == 1) {
        throw Failure(in_path + ": only 1 line; a header line and a units row are needed");
    }
    const std::vector<std::string> names = converted_names(head, in_path);

    const std::string out_dir = settings.get("OUTPUT", "directory");
    const std::string temporary_path =
        write_temporary_file(conversion_copy_path(out_dir, in_file), join_commas(names), head.data);

    las::LasLog log;
    log.set_well_item("NULL", "-999.25");
    log.set_well_item("COMP", "Quillmarsh LLC");

    try {
        const csv::Table table = csv::read_csv(temporary_path);
        std::size_t depth = 0;
        try {
            depth = table.column_index("DEPT");
        } catch (const csv::MissingColumn&) {
            throw Failure(std::string("DEPT"));
        }
        // The first data row stays out of the depth check, so that its failure names a later
        // row; the whole column is still read as numbers below.
        table.check_numbers(depth, 1);

        if (head.units.size() < names.size()) {
            throw Failure(in_path + ": line 2: the units row has " +
                          std::to_string(head.units.size()) + " fields where the header has " +
                          std::to_string(names.size()) + " names");
        }
        log.append_curve("DEPT", table.numbers(depth), head.units[depth]);
        // Every other column by position, so that a name given twice loses no column. A cell
        // that is no number there is a missing value, as a LAS reader takes text in its data.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i == depth) continue;
            log.append_curve(names[i], table.values(i), head.units[i]);
            if (const csv::Table::TextCells cells = table.text_cells(i); cells.count > 0) {
                warnings.push_back(text_cells_warning(in_path, names[i], cells));
            }
        }
    } catch (const csv::CsvError& error) {
        throw in_input_terms(error, in_path);
    }

    write_las_file(log, replace_all(in_path, ".csv", ".las"), in_path);

    std::error_code error;
    if (!std::filesystem::remove(temporary_path, error) || error) {
        throw Failure(temporary_path + ": cannot be removed: " +
                      (error ? error.message() : std::string("no such file")));
    }
}

}  // namespace

std::vector<std::string> converted_names(const csv::HeaderRows& header,
                                         const std::string& in_path) {
    std::vector<std::string> names;
    for (std::string name : header.names) {
        // Only the whole name: "CMD" is another channel, not a depth.
        if (name == "MD") name = "DEPT";
        if (name.empty()) {
            throw Failure(in_path + ": line 1: column " + std::to_string(names.size() + 1) +
                          " has no name");
        }
        names.push_back(std::move(name));
    }
    return names;
}

void convert_csv_input(const config::ConfigStore& settings, std::vector<std::string>& warnings) {
    convert_csv_to_las(settings, warnings);
}

}  // namespace log_plot
