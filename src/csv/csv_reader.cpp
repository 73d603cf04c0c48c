// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "sys_io.h"

namespace csv {

std::string_view next_line(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // A plain loop: find_first_of calls memchr once per character.
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end == text.size()) {
        pos = text.size();
        return text.substr(start);
    }
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    return text.substr(start, end - start);
}

namespace {

std::string quote_text(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

CsvError::CsvError(std::string file, std::size_t line, std::string detail)
    : std::runtime_error(file + (line > 0 ? ": line " + std::to_string(line) : std::string()) +
                         ": " + detail),
      file_(std::move(file)),
      line_(line),
      detail_(std::move(detail)) {}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) lines.push_back(next_line(text, pos));
    return lines;
}

std::vector<std::string> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        std::string field;
        // A quoted field: blanks before its opening quote and after its closing one are passed
        // over; inside, a doubled quote stands for one and a comma is the field's own. A quote
        // that is never closed takes the rest of the line.
        const std::size_t first = line.find_first_not_of(" \t", at);
        if (first != std::string_view::npos && line[first] == '"') {
            std::size_t i = first + 1;
            for (; i < line.size(); ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    break;
                }
            }
            const std::size_t comma = line.find(',', std::min(i, line.size()));
            // Text between the closing quote and the comma stays with the field.
            if (i + 1 < line.size()) {
                field += trim_blanks(line.substr(
                    i + 1, (comma == std::string_view::npos ? line.size() : comma) - i - 1));
            }
            fields.push_back(std::move(field));
            if (comma == std::string_view::npos) return fields;
            at = comma + 1;
            continue;
        }
        const std::size_t comma = line.find(',', at);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(at));
            return fields;
        }
        fields.emplace_back(line.substr(at, comma - at));
        at = comma + 1;
    }
}

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool parse_number(std::string_view text, double& value) {
    text = trim_blanks(text);
    // from_chars takes no "+" of its own; one is allowed before the digits, never before a "-".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    }
    if (text.empty()) return false;
    double parsed = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which are no depth or log value.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::size_t Table::column_index(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return i;
    }
    throw MissingColumn(std::string(name));
}

void Table::check_numbers(std::size_t column, std::size_t first_row) const {
    for (const BadCell& cell : columns_.at(column).bad) {
        if (cell.row >= first_row) {
            throw CsvError(file_, row_lines_[cell.row],
                           "column " + quote_text(names_[column]) + ": " + quote_text(cell.text) +
                               " is not a number");
        }
    }
}

Table::TextCells Table::text_cells(std::size_t column) const {
    const std::vector<BadCell>& bad = columns_.at(column).bad;
    TextCells cells;
    cells.count = bad.size();
    if (!bad.empty()) {
        cells.first_line = row_lines_[bad.front().row];
        cells.first_text = bad.front().text;
    }
    return cells;
}

std::vector<double> Table::numbers(std::size_t column, std::size_t first_row) const {
    check_numbers(column, first_row);
    const std::vector<double>& values = columns_.at(column).values;
    return {values.begin() + static_cast<std::ptrdiff_t>(std::min(first_row, values.size())),
            values.end()};
}

Table parse_csv(std::string_view text, std::string_view name) {
    Table table;
    table.file_ = std::string(name);
    std::size_t pos = 0;
    std::size_t line_number = 0;
    // A UTF-8 byte order mark (spreadsheets write one) would otherwise stick to the first name.
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;

    if (pos >= text.size()) throw CsvError(table.file_, 0, "no header line");
    ++line_number;
    for (const std::string& field : split_fields(next_line(text, pos))) {
        table.names_.emplace_back(trim_blanks(field));
    }
    table.columns_.resize(table.names_.size());
    // One row per line end at most (CR LF counts once in one of the two).
    const auto rest = text.substr(pos);
    const std::size_t rows_at_most =
        static_cast<std::size_t>(std::max(std::count(rest.begin(), rest.end(), '\n'),
                                          std::count(rest.begin(), rest.end(), '\r'))) +
        1;
    table.row_lines_.reserve(rows_at_most);
    for (Table::Column& column : table.columns_) column.values.reserve(rows_at_most);

    const double missing = std::numeric_limits<double>::quiet_NaN();
    while (pos < text.size()) {
        const std::string_view line = next_line(text, pos);
        ++line_number;
        if (line.empty()) continue;
        const std::size_t row = table.row_lines_.size();
        std::size_t column = 0;
        const auto take = [&](std::string_view cell) {
            // A row wider than the header would lose its last cells: refuse it.
            if (column == table.columns_.size()) {
                throw CsvError(table.file_, line_number,
                               std::to_string(split_fields(line).size()) +
                                   " cells where the header has " +
                                   std::to_string(table.names_.size()) + " names");
            }
            Table::Column& target = table.columns_[column];
            double value = missing;
            if (!parse_number(cell, value) && !trim_blanks(cell).empty()) {
                target.bad.push_back({row, std::string(trim_blanks(cell))});
            }
            target.values.push_back(value);
            ++column;
        };
        if (line.find('"') != std::string_view::npos) {
            // Quoted cells (a spreadsheet's export may quote every one): split as CSV quotes.
            for (const std::string& cell : split_fields(line)) take(cell);
        } else {
            std::size_t start = 0;
            for (;;) {
                std::size_t end = start;
                while (end < line.size() && line[end] != ',') ++end;
                take(line.substr(start, end - start));
                if (end == line.size()) break;
                start = end + 1;
            }
        }
        if (column < table.columns_.size()) {
            throw CsvError(table.file_, line_number,
                           std::to_string(column) + " cells where the header has " +
                               std::to_string(table.names_.size()) + " names");
        }
        table.row_lines_.push_back(line_number);
    }
    return table;
}

std::string read_text_file(const std::filesystem::path& path) {
    const std::string name = path.string();
    const auto failed = [&](int error) {
        return CsvError(name, 0, "cannot be read: " + std::generic_category().message(error));
    };
    // Only a file of known size is read: a FIFO would wait for a writer when opened, and a FIFO
    // or a device such as /dev/zero could feed bytes without end; a folder reads as empty. A
    // socket can't be opened at all, hence the look before; O_NONBLOCK covers a FIFO put in the
    // file's place in between.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw CsvError(name, 0, "not a regular file");
    const sys::Fd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw failed(errno);
    if (::fstat(file.get(), &info) != 0) throw failed(errno);
    if (!S_ISREG(info.st_mode)) throw CsvError(name, 0, "not a regular file");

    // One read of the known size, then whatever a file that grew meanwhile holds beyond it.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    char more[65536];
    for (;;) {
        const bool beyond = done == text.size();
        char* into = beyond ? more : text.data() + done;
        const std::size_t room = beyond ? sizeof more : text.size() - done;
        const ssize_t n = sys::read_some(file.get(), into, room);
        if (n < 0) throw failed(errno);
        if (n == 0) break;
        if (beyond) text.append(more, static_cast<std::size_t>(n));
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

Table read_csv(const std::filesystem::path& path) {
    return parse_csv(read_text_file(path), path.string());
}

}  // namespace csv
