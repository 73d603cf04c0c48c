// SPDX-License-Identifier: GPL-3.0-or-later
// The LAS reader (internal to the module): a read runs as named steps over the text. It finds the
// sections by the letter after ~ (LAS 3.0 data sets by name) and reads their header lines
// (section_scan.cpp), then chooses the curve definition, the data format and the curve list, and
// hands the data section to parse_data for the values (las_reader.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data_section.h"
#include "las.h"
#include "mapped_file.h"
#include "text_survey.h"

namespace las {

enum class SectionKind {
    version,
    well,
    curve,
    parameter,
    other,
    data,
    other_definition,
    other_data,
    unknown
};

struct SectionLine {
    SectionKind kind = SectionKind::unknown;
    std::string word;       // "Curve", "Log_Definition[1]", "A"
    std::string reference;  // what follows '|': the definition a LAS 3.0 data set uses
    std::string data_set;   // the NAME of a LAS 3.0 data set other than the log's ("Tops")
};

// What a line that starts with ~ opens.
SectionLine classify(std::string_view line);

class Reader {
  public:
    Reader(std::string_view name, const ReadOptions& options, bool header_only = false)
        : name_(name), options_(options), header_only_(header_only) {}

    // `file`: the mapped file whose bytes these are, whose pages may be given back.
    LasLog read(std::string_view bytes, const MappedFile* file = nullptr);

  private:
    struct CurveSection {
        std::string word;
        std::vector<HeaderItem> items;
        std::vector<std::size_t> lines;   // each item's line in the file
        std::vector<std::string> doubts;  // why an item may be no definition, or empty
        std::vector<std::string> texts;   // each item's line as written
    };
    struct DataSection {
        std::string_view text;
        std::size_t first_line = 0;
        std::string reference;
        bool found = false;
        std::size_t line = 0;            // the ~A line
        std::vector<std::string> names;  // the words after ~A on its line: the column titles
    };

    // ---- the steps of a read, in their order ----
    // The text as lines can be split: decoded, its line ends made LF, surveyed when long.
    void prepare(std::string_view bytes, const MappedFile* file);
    // Every section: header items into the log, the curve sections and the data section kept.
    void find_sections();
    // Refuses a text that holds no log; warns of the data sections passed over.
    void check_sections();
    // LAS 1.2 puts a ~W item's value after the colon ("COMP.  COMPANY: ANY OIL CO").
    void move_las12_well_values();
    // The curve section that the data section names (LAS 3.0), else the first.
    const CurveSection& choose_definition() const;
    // The delimiter and wrap of the data, from ~V and, without a DLM item, from the first row.
    void choose_data_format();
    // The log's curves from the definition, their mnemonics made unique.
    void list_curves(const CurveSection& definition);
    // The data section parsed into the curves' values.
    void read_values();

    // ---- parts of the steps ----
    void open_section(std::string_view content, std::size_t line_number, std::size_t& pos,
                      std::size_t& line);
    void take_header_line(std::string_view raw, std::string_view content, std::size_t line_number);
    DataSet& data_set(const std::string& name);
    DataFormat format_for(std::size_t curves) const;
    std::vector<std::size_t> curve_items(const CurveSection& definition);

    [[noreturn]] void fail(const std::string& what) const { throw LasError(name_ + ": " + what); }
    [[noreturn]] void fail(std::size_t line, const std::string& what) const {
        fail("line " + std::to_string(line) + ": " + what);
    }
    void warn(const std::string& what) const {
        if (options_.warnings != nullptr) options_.warnings->push_back(name_ + ": " + what);
    }
    void add_item(std::vector<HeaderItem>& items, std::string_view line, std::size_t line_number,
                  std::string_view section) const;

    std::string name_;
    const ReadOptions& options_;
    bool header_only_;  // the text ends with the data's first row: read no values

    // The text, as prepare() leaves it.
    std::string rewritten_;
    std::string_view text_;
    bool mapped_ = false;
    bool rewrote_ = false;
    const MappedFile* through_ = nullptr;  // the mapping to search the text through, if any
    TextSurvey survey_;

    // What find_sections() found.
    LasLog log_;
    std::vector<CurveSection> curve_sections_;
    DataSection data_;
    SectionKind current_ = SectionKind::unknown;
    std::string current_word_;
    std::string current_set_;
    bool any_section_ = false;
    std::size_t further_data_ = 0;  // log data sections after the first, passed over
    std::size_t further_data_line_ = 0;
    std::size_t numbers_line_ = 0;  // the first row of numbers in a header section
    std::string numbers_section_;
    std::size_t null_line_ = 0;  // the ~W NULL item's line
    bool tops_ = false;          // a section of the LAS 3.0 Tops data set

    // What choose_data_format() chose.
    DataFormat format_;
    bool dlm_declared_ = false;
};

}  // namespace las
