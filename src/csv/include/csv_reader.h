// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader of comma-separated logs: a header line of column names, then one row of numbers
// per line. A cell may be quoted as CSV quotes (a field in double quotes, "" for a quote inside,
// within its line); blanks around a name or a number are not part of it; an empty cell is a
// missing value (NaN). Lines end in CR LF, LF or CR. Knows nothing of LAS, of the plot
// engine or of Qt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// A file that can't be read as a table, or a cell that isn't a number where one is asked for.
// what() is "<file>: line <n>: <detail>" (without the line part when line() is 0).
class CsvError : public std::runtime_error {
  public:
    CsvError(std::string file, std::size_t line, std::string detail);
    const std::string& file() const { return file_; }
    std::size_t line() const { return line_; }
    const std::string& detail() const { return detail_; }

  private:
    std::string file_;
    std::size_t line_;
    std::string detail_;
};

// A lookup of a column name that the table lacks; what() is the name itself.
class MissingColumn : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

class Table {
  public:
    const std::vector<std::string>& names() const { return names_; }
    std::size_t row_count() const { return row_lines_.size(); }
    // The line of the file that holds a data row (blank lines are skipped, so rows and lines
    // need not match).
    std::size_t line_of_row(std::size_t row) const { return row_lines_.at(row); }

    // The first column of that name. Throws MissingColumn.
    std::size_t column_index(std::string_view name) const;

    // A column's values as doubles, missing cells NaN. Throws CsvError naming the line and the
    // text of the first cell from `first_row` on that is neither a number nor empty.
    std::vector<double> numbers(std::size_t column, std::size_t first_row = 0) const;
    // The same check without the copy.
    void check_numbers(std::size_t column, std::size_t first_row = 0) const;

    // A column's values as doubles, cells that are empty or no number NaN; never throws.
    const std::vector<double>& values(std::size_t column) const {
        return columns_.at(column).values;
    }
    // The cells of a column that are neither a number nor empty: how many, and the first one.
    struct TextCells {
        std::size_t count = 0;
        std::size_t first_line = 0;  // the line of the file that holds the first
        std::string first_text;      // without the blanks around it
    };
    TextCells text_cells(std::size_t column) const;

  private:
    friend Table parse_csv(std::string_view text, std::string_view name);
    struct BadCell {
        std::size_t row;
        std::string text;
    };
    struct Column {
        std::vector<double> values;  // a cell that isn't a number is NaN here and listed in bad
        std::vector<BadCell> bad;
    };
    std::string file_;
    std::vector<std::string> names_;
    std::vector<Column> columns_;
    std::vector<std::size_t> row_lines_;
};

// Reads a whole file. Throws CsvError naming the file when it can't be read, when it has no
// header line, or when a row has more or fewer cells than the header has names.
Table read_csv(const std::filesystem::path& path);
// The same for text in memory; `name` stands for the file in messages.
Table parse_csv(std::string_view text, std::string_view name);

// The two lines at the top of a log written by hand or by a spreadsheet: the channel names, then
// their units; the data rows follow. Each cell without the blanks around it; a UTF-8 byte order
// mark before the names is skipped.
struct HeaderRows {
    std::size_t lines = 0;           // how many of the two lines the text holds: 0, 1 or 2
    std::vector<std::string> names;  // one per field of the first line (an empty line has one)
    std::vector<std::string> units;  // one per field of the second line; none without one
    std::string_view data;           // the text after the units row, as it stands
};
HeaderRows read_header_rows(std::string_view text);

// A whole file as bytes. Throws CsvError naming the file and the system's reason.
std::string read_text_file(const std::filesystem::path& path);

// The line that starts at `pos` (without its line end); `pos` moves past the line end.
std::string_view next_line(std::string_view text, std::size_t& pos);
// The text split at line ends (CR LF, LF or CR); the line ends are dropped, and a line end at
// the very end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);
// The line split at its commas, as CSV quotes them: a field in double quotes holds commas and
// doubled quotes ("" for one) of its own, and comes without its quotes; blanks around the quotes
// are passed over. A field without quotes comes as it stands, blanks and all.
std::vector<std::string> split_fields(std::string_view line);
// The text without blanks (spaces and tabs) at its ends.
std::string_view trim_blanks(std::string_view text);
// A cell as a number: the whole text, blanks around it allowed, must be a finite decimal number
// ("12", "-0.5", "+1e3", ".5"). Returns false for anything else, the empty text included.
bool parse_number(std::string_view text, double& value);

}  // namespace csv
