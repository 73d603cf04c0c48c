// SPDX-License-Identifier: GPL-3.0-or-later
// A well log in LAS (Log ASCII Standard) form: reading LAS 1.2, 2.0 and the log data of 3.0,
// writing LAS 2.0. Knows nothing of Qt or of the plot engine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace las {

// Raised for a file that can't be read as a log. what() names the file and, for a parse error,
// the line: "well.las: line 6301: 1 value where 4 curves are declared".
class LasError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One header line of a ~V, ~W or ~P section: MNEM.UNIT VALUE : DESCRIPTION
struct HeaderItem {
    std::string mnemonic;
    std::string unit;
    std::string value;
    std::string description;
};

// A LAS 3.0 data set other than the log's own (~Tops_Definition and ~Tops_Data | ...): the items
// of its definition and the lines of its data as written, each with its line in the file;
// comment and blank lines left out.
struct DataSet {
    std::string name;  // "Tops", as the section line spells it
    std::vector<HeaderItem> definition;
    struct Row {
        std::size_t line = 0;
        std::string text;
    };
    std::vector<Row> rows;
};

struct Curve {
    std::string mnemonic;  // unique within the log (duplicates get ":1", ":2" suffixes)
    std::string unit;
    std::string description;
    std::vector<double> values;  // one per depth sample; missing samples are NaN; empty for a
                                 // curve that a read was asked not to keep
};

class LasLog {
  public:
    // ---- header ----
    std::string version() const;  // "1.2", "2.0", "3.0"; "2.0" for a new log
    bool wrapped() const;         // WRAP YES in the file read
    double null_value() const;    // ~W NULL as a number; -999.25 when absent
    const std::vector<HeaderItem>& well_items() const { return well_; }
    const std::vector<HeaderItem>& version_items() const { return version_items_; }
    const std::vector<HeaderItem>& parameter_items() const { return parameters_; }  // ~P
    const std::string& other_text() const { return other_; }  // ~O lines, joined by LF
    // The LAS 3.0 data sets beside the log's own, in file order.
    const std::vector<DataSet>& data_sets() const { return data_sets_; }
    // The value of a ~W item, or nullptr when the log has none.
    const std::string* well_item(std::string_view mnemonic) const;
    // Sets a ~W item's value; adds the item at the end when missing.
    void set_well_item(std::string_view mnemonic, std::string value, std::string unit = {},
                       std::string description = {});

    // ---- curves ----
    const std::vector<Curve>& curves() const { return curves_; }
    // The curves' mnemonics in file order, the depth index first.
    std::vector<std::string> mnemonics() const;
    // Depth samples: the size of every curve's values, but for the curves that a read left out
    // (ReadOptions::keep), which have none.
    std::size_t row_count() const { return curves_.empty() ? 0 : rows_; }
    bool has_curve(std::string_view mnemonic) const;
    // Throws std::out_of_range whose what() is the mnemonic when the log lacks it.
    const Curve& curve(std::string_view mnemonic) const;
    // The first curve: the depth index. Throws LasError on a log without curves.
    const Curve& index() const;
    // Appends a curve; its values must have the log's row count (any count for the first curve),
    // else LasError. A mnemonic that is already present gets a ":N" suffix so that lookups stay
    // unambiguous: appending GR to a log that has GR adds "GR:1", the next one "GR:2".
    void append_curve(std::string mnemonic, std::vector<double> values, std::string unit = {},
                      std::string description = {});
    // Removes a curve by mnemonic; returns false when the log has none of that name.
    bool remove_curve(std::string_view mnemonic);
    // Keeps the curves whose place in curves() is true in `keep` and removes the others (a place
    // beyond `keep` counts as false), in one pass: the order of those kept stays.
    void keep_curves(const std::vector<bool>& keep);

  private:
    friend class Reader;
    std::vector<HeaderItem> version_items_;
    std::vector<HeaderItem> well_;
    std::vector<HeaderItem> parameters_;
    std::string other_;
    std::vector<DataSet> data_sets_;
    std::vector<Curve> curves_;
    std::size_t rows_ = 0;  // set by the reader and by the first curve appended
};

class MappedFile;

// A file that a read left mapped for its caller, who decides when it is unmapped: move-only;
// destroying it or release() unmaps. Empty when the read unmapped the file itself. Unmapping a
// long file takes milliseconds (58 MB: some 4 ms), which a caller may spend beside other work.
class FileHold {
  public:
    FileHold() = default;
    FileHold(FileHold&& other) noexcept;
    FileHold& operator=(FileHold&& other) noexcept;  // unmaps what this one held
    ~FileHold();
    // Unmaps the file now; the hold is then empty.
    void release();
    explicit operator bool() const;

  private:
    friend class MappedFile;
    void* map_ = nullptr;
    std::size_t size_ = 0;
};

struct ReadOptions {
    // Lines of warnings (such as a dropped incomplete last row), each naming the file.
    std::vector<std::string>* warnings = nullptr;
    // When set, only the curves of these mnemonics get values: the data is still cut into rows
    // and fields and checked as in a full read, but the other columns are not converted, and
    // their curves keep their headers with no values. Matched exactly against the final
    // mnemonics, after the ":N" suffixes of duplicates ("SFLU:2").
    std::optional<std::set<std::string, std::less<>>> keep;
    // When set, read_las leaves a file of 4 MB and more mapped after a successful read and moves
    // the mapping into *hold. A shorter file, a file read into memory or a failed read leave it
    // empty; what it held before is unmapped at the start of the read.
    FileHold* hold = nullptr;
    // read_las_header only: a header that runs past this many bytes (the file's start up to the
    // first row of its data) is refused with LasError rather than read, for a caller that can
    // read the file whole instead; 0 for no limit.
    std::size_t header_limit = 0;
};

// Reads a LAS file. Throws LasError with a message naming the file (its path as given). A file
// that changes while it is read (cut short, rewritten, grown) is refused: "PATH: the file changed
// while it was read; read it again when it is complete".
LasLog read_las(const std::filesystem::path& path, const ReadOptions& options = {});
// Reads the header of a LAS file: the ~V, ~W and ~P items and every curve's mnemonic (with the
// ":N" suffixes of duplicates), unit and description, with no values (zero rows). Reading stops
// at the first row of the log's data section (~A, or the log data of LAS 3.0), which decides
// whether doubtful ~C lines are curves: the file is read in blocks up to there, so a header
// costs the same for any size of log. Throws LasError as read_las does for
// a header that can't be read; errors of the data section are not looked for.
LasLog read_las_header(const std::filesystem::path& path, const ReadOptions& options = {});
// Reads LAS text held in memory; `name` stands for the file in messages.
LasLog parse_las(std::string_view text, std::string_view name, const ReadOptions& options = {});

// Writes LAS 2.0, unwrapped. Missing values are written as the NULL value (the log's ~W NULL,
// or -999.25). Throws LasError naming the path when the file can't be written.
// Blanks around a mnemonic or a unit are dropped (LAS gives them no meaning). What LAS can't hold
// so that it reads back the same is refused with LasError naming the curve: a mnemonic with a
// period or a line break or starting with ~ or #, a unit with a blank inside.
void write_las(const LasLog& log, const std::filesystem::path& path);
std::string format_las(const LasLog& log);
// A value as the writer writes it: the shortest text that reads back as the same double ("0.5",
// "1e+16", "-999.25").
std::string format_number(double value);

}  // namespace las
