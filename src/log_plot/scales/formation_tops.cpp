// SPDX-License-Identifier: GPL-3.0-or-later
#include "formation_tops.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "las.h"

namespace log_plot {

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text lives. The
// casts matter: std::isspace is undefined for a negative char, which a UTF-8 byte can be.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Returns a copy for comparing names without regard to case; the tops themselves keep the spelling
// of the file.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One CSV record from `text` at `pos`: fields split at commas, a field in double quotes may hold
// commas, doubled quotes and line breaks. Advances `pos` past the record and `line` by the line
// ends it read.
std::vector<std::string> next_record(std::string_view text, std::size_t& pos, std::size_t& line) {
    // Starting with one field makes an empty line a record of one empty field, which blank_record
    // then recognises.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a ""b""" gives a "b". This test must
            // come before the one for a closing quote, or the first of the pair would end the
            // quoted part.
            if (c == '"' && pos < text.size() && text[pos] == '"') {
                fields.back() += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break inside quotes belongs to the field but still counts, so that the
                // line numbers of later warnings match the file.
                if (c == '\n') ++line;
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            ++line;
            // Only a line break outside quotes ends the record; a last record without one ends
            // with the text.
            break;
        } else if (c != '\r') {
            // Dropping the carriage return outside quotes lets files with CRLF line ends read like
            // those with LF.
            fields.back() += c;
        }
    }
    // The quotes are gone by now, so blanks at the edges of a quoted field are trimmed as well.
    for (std::string& field : fields) field = std::string(trimmed(field));
    return fields;
}

// A row of nothing but commas counts as blank too, since each of its fields is empty.
bool blank_record(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return f.empty(); });
}

// The whole text must be one finite number: "1234.5 m" fails because parsing stops before its end,
// and "inf" and "nan" parse but are turned down by isfinite. std::from_chars takes no leading plus
// sign, hence its removal first.
bool read_depth(std::string_view text, double& depth) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), depth);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(depth);
}

}  // namespace

std::vector<FormationTop> parse_tops_text(const std::string& text, const std::string& name,
                                          std::vector<std::string>& warnings) {
    std::vector<FormationTop> tops;
    std::string_view rest = text;
    // Left in place, the mark would stick to the first header field, and a first column "name"
    // would not be found.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a spreadsheet's UTF-8 mark
    std::size_t pos = 0, line = 1;

    std::vector<std::string> header;
    std::size_t header_line = 0;
    // Passes over blank records until the header turns up. The line number is saved before
    // next_record, which moves `line` past the record.
    while (pos < rest.size() && header.empty()) {
        header_line = line;
        header = next_record(rest, pos, line);
        if (blank_record(header)) header.clear();
    }
    // The header's size stands for "not found". It also makes the first of several columns with
    // the same name win, as a column already set is not replaced.
    std::size_t name_col = header.size(), depth_col = header.size();
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string column = lower(header[i]);
        if (column == "name" && name_col == header.size()) name_col = i;
        if (column == "depth" && depth_col == header.size()) depth_col = i;
    }
    // This has to come before the column check: with an empty header both columns equal its size
    // of 0, and the warning would speak of a missing column instead of a missing header.
    if (header.empty()) {
        warnings.push_back(name + ": no header row; no tops drawn");
        return tops;
    }
    if (name_col == header.size() || depth_col == header.size()) {
        warnings.push_back(
            name + ": line " + std::to_string(header_line) + ": the header row names no " +
            (name_col == header.size() ? "'name'" : "'depth'") + " column; no tops drawn");
        return tops;
    }

    while (pos < rest.size()) {
        // Taken before the record is read, so that a warning points to the row's first line even
        // where a quoted field runs over several.
        const std::size_t this_line = line;
        const std::vector<std::string> fields = next_record(rest, pos, line);
        if (blank_record(fields)) continue;
        const auto warn = [&](const std::string& why) {
            warnings.push_back(name + ": line " + std::to_string(this_line) + ": " + why);
        };
        // Both columns must exist in the row: with the name in column 0 and the depth in column 2,
        // the row "A,100" has 2 fields and is left out.
        if (std::max(name_col, depth_col) >= fields.size()) {
            warn("the row has " + std::to_string(fields.size()) +
                 (fields.size() == 1 ? " field" : " fields") + ", too few for its name and depth");
            continue;
        }
        FormationTop top;
        top.name = fields[name_col];
        // The depth is tested before the name, so a row that lacks both gets one warning, about
        // its depth.
        if (!read_depth(fields[depth_col], top.depth)) {
            warn("depth '" + fields[depth_col] + "' is not a number; the top is left out");
            continue;
        }
        if (top.name.empty()) {
            warn("a top without a name; it is left out");
            continue;
        }
        tops.push_back(std::move(top));
    }
    return tops;
}

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// The column of the item named `mnemonic`, else of the first whose description gives `format`.
std::size_t column_of(const std::vector<las::HeaderItem>& items, std::string_view mnemonic,
                      std::string_view format) {
    // The mnemonic is looked for in all items before any format is, so a matching name further
    // down beats an earlier item with the right format.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (same_letters(items[i].mnemonic, mnemonic)) return i;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].description.find(format) != std::string::npos) return i;
    }
    // One past the last index tells the caller that neither search found a column.
    return items.size();
}

// The fields of a data line: split at `delimiter`, or at runs of blanks when it is 0; a field in
// double quotes keeps its blanks and delimiters.
std::vector<std::string> split_row(std::string_view row, char delimiter) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, any = false;
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    // The loop takes one step past the last character, so that the end of the row closes the last
    // field through the same branch as a separator.
    for (std::size_t i = 0; i <= row.size(); ++i) {
        const bool end = i == row.size();
        const char c = end ? '\0' : row[i];
        if (!end && c == '"') {
            quoted = !quoted;
            // Quotes alone open a field, so "" keeps its place as an empty field even when the row
            // is split at blanks.
            any = true;
        } else if (!end && (quoted || (delimiter ? c != delimiter : !is_blank(c)))) {
            field += c;
            any = true;
        } else if (delimiter || any) {
            // With a delimiter each separator closes a field, so "A,,5" gives three. Split at
            // blanks, a field closes only once something has opened it, so leading blanks and runs
            // of them add none.
            fields.push_back(std::string(trimmed(field)));
            field.clear();
            any = false;
        }
    }
    return fields;
}

// Any value other than comma or tab, or no such item at all, ends in 0, which split_row takes as
// splitting at blanks.
char delimiter_of(const las::LasLog& log) {
    for (const las::HeaderItem& item : log.version_items()) {
        if (!same_letters(item.mnemonic, "DLM")) continue;
        const std::string value = lower(trimmed(item.value));
        if (value == "comma") return ',';
        if (value == "tab") return '\t';
    }
    return 0;
}

}  // namespace

std::vector<FormationTop> tops_of_log(const las::LasLog& log, const std::string& file,
                                      std::vector<std::string>& warnings) {
    std::vector<FormationTop> tops;
    for (const las::DataSet& set : log.data_sets()) {
        // Sets without rows are passed over silently, which also keeps the use of rows.front()
        // below valid. Several matching sets all add to the one list.
        if (!same_letters(set.name, "Tops") || set.rows.empty()) continue;
        const std::size_t name_col = column_of(set.definition, "TOPN", "{S}");
        // A column's place in the definition serves as the index into the fields of each data row,
        // so both must be in the same order.
        const std::size_t depth_col = column_of(set.definition, "TOPT", "{F}");
        if (name_col == set.definition.size() || depth_col == set.definition.size()) {
            warnings.push_back(file + ": line " + std::to_string(set.rows.front().line) +
                               ": the tops data set defines no top name and depth; no tops drawn");
            continue;
        }
        const char delimiter = delimiter_of(log);
        for (const las::DataSet::Row& row : set.rows) {
            const std::vector<std::string> fields = split_row(row.text, delimiter);
            const auto warn = [&](const std::string& why) {
                warnings.push_back(file + ": line " + std::to_string(row.line) + ": " + why);
            };
            if (std::max(name_col, depth_col) >= fields.size()) {
                warn("a top with " + std::to_string(fields.size()) +
                     (fields.size() == 1 ? " field" : " fields") +
                     ", too few for its name and depth");
                continue;
            }
            FormationTop top{fields[name_col], 0.0};
            if (!read_depth(fields[depth_col], top.depth)) {
                warn("top depth '" + fields[depth_col] + "' is not a number; the top is left out");
                continue;
            }
            // Unlike in a CSV file, a top without a name is dropped here without a warning.
            if (!top.name.empty()) tops.push_back(std::move(top));
        }
    }
    return tops;
}

std::vector<FormationTop> read_tops_file(const std::string& path,
                                         std::vector<std::string>& warnings) {
    std::error_code error;
    // With an error code the check doesn't throw; a missing path counts as no folder and is
    // reported when the stream fails to open. Folders are caught first because some platforms let
    // a stream open one.
    if (std::filesystem::is_directory(path, error)) {
        warnings.push_back(path + ": a folder, not a tops file; no tops drawn");
        return {};
    }
    // Binary mode hands the bytes over unchanged; next_record deals with the carriage returns
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        warnings.push_back(path + ": can't read the tops file; no tops drawn");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error: it goes on to parse_tops_text, which warns of the missing
    // header row.
    if (in.bad()) {
        warnings.push_back(path + ": can't read the tops file; no tops drawn");
        return {};
    }
    return parse_tops_text(text.str(), path, warnings);
}

}  // namespace log_plot
