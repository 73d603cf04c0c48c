// SPDX-License-Identifier: GPL-3.0-or-later
#include "loaded_log.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "csv_reader.h"

namespace view {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The CSV log as the plot's conversion turns it into LAS, but in memory: the header row's names
// (an exact "MD" is the depth, "DEPT"), the units row, each column a curve, the depth first.
las::LasLog csv_log(const std::string& path, std::vector<std::string>& warnings) {
    const std::string text = csv::read_text_file(path);
    const csv::HeaderRows head = csv::read_header_rows(text);
    if (head.lines < 2) {
        throw std::runtime_error(path + ": a header line and a units row are needed");
    }
    std::vector<std::string> names;
    for (const std::string& name : head.names) {
        if (name.empty()) {
            throw std::runtime_error(path + ": line 1: column " + std::to_string(names.size() + 1) +
                                     " has no name");
        }
        names.push_back(name == "MD" ? "DEPT" : name);
    }
    if (head.units.size() < names.size()) {
        throw std::runtime_error(
            path + ": line 2: the units row has " + std::to_string(head.units.size()) +
            " fields where the header has " + std::to_string(names.size()) + " names");
    }
    // The units row becomes a blank line, which the table passes over: its lines are then the
    // file's lines, in warnings and failures alike.
    std::string table_text;
    for (std::size_t i = 0; i < names.size(); ++i) table_text += (i ? "," : "") + names[i];
    table_text += "\n\n";
    table_text += head.data;
    const csv::Table table = csv::parse_csv(table_text, path);
    std::size_t depth = 0;
    try {
        depth = table.column_index("DEPT");
    } catch (const csv::MissingColumn&) {
        throw std::runtime_error(path + ": no depth column (DEPT or MD)");
    }
    las::LasLog log;
    log.set_well_item("NULL", "-999.25");
    log.append_curve("DEPT", table.numbers(depth), head.units[depth]);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i == depth) continue;
        log.append_curve(names[i], table.values(i), head.units[i]);
        if (const csv::Table::TextCells cells = table.text_cells(i); cells.count > 0) {
            std::string first = cells.first_text;
            if (first.size() > 40) first = first.substr(0, 40) + "...";
            warnings.push_back(
                path + ": line " + std::to_string(cells.first_line) + ": " + names[i] + ": " +
                (cells.count == 1 ? std::string("1 value is not a number")
                                  : std::to_string(cells.count) + " values are not numbers") +
                " and read as missing, the first \"" + first + "\"");
        }
    }
    return log;
}

}  // namespace

bool is_csv_name(const std::string& path) {
    return path.size() >= 4 && lower(path.substr(path.size() - 4)) == ".csv";
}

LoadedLog load_log(const std::string& path) {
    LoadedLog loaded;
    loaded.path = path;
    try {
        if (is_csv_name(path)) {
            loaded.from_csv = true;
            loaded.log = csv_log(path, loaded.warnings);
        } else {
            las::ReadOptions options;
            options.warnings = &loaded.warnings;
            loaded.log = las::read_las(path, options);
        }
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(path + ": not enough memory to read this log");
    }  // LasError and CsvError name the file and the line already
    if (loaded.log.curves().size() < 2) {
        throw std::runtime_error(path + ": the log has no curve beside its depth index");
    }
    if (loaded.log.row_count() == 0) throw std::runtime_error(path + ": the log has no rows");
    return loaded;
}

}  // namespace view
