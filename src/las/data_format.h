// SPDX-License-Identifier: GPL-3.0-or-later
// How a LAS data section is laid out and what reading it noted besides numbers (internal to
// the module): what the reader chooses before the data section is parsed, and what the row
// parsers and the reader's warnings share.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mapped_file.h"

namespace las {

struct TextSurvey;

struct DataFormat {
    std::size_t curves = 0;
    bool wrapped = false;         // WRAP YES: a depth step may run over several lines
    bool comma = false;           // DLM COMMA
    bool tab = false;             // DLM TAB: fields cut at each TAB, blanks inside kept
    double null_value = -999.25;  // read as a missing value (NaN), except in the index
    bool parallel = true;         // may split the section over two threads
    // Per curve: convert and store its values. Empty: every curve. A column left out is still
    // cut into fields and counted, but its fields are not looked at.
    std::vector<bool> keep;
    // The section lies in a read-only mapping of the file: the pages behind the parse may be
    // given back (see PageRelease), for a section of `release_from` bytes or more.
    bool release_parsed = false;
    std::size_t release_from = kReleaseFrom;
    // The mapping that holds the section, through whose file the passes that only count read it
    // (see scan_blocks); none: they look at the section in place.
    const MappedFile* file = nullptr;
    const TextSurvey* survey = nullptr;  // of the text that holds the section, when at hand
};

// Values that logs commonly use for a gap although the file's NULL is another number.
inline constexpr std::array<double, 4> kCommonMarkers = {-9999.0, -999.25, -99999.0, -999.0};

// What one column's data held besides numbers, for the reader's warnings.
struct ColumnNotes {
    std::size_t texts = 0;  // fields that are text, not numbers (read as missing)
    std::size_t first_text_line = 0;
    std::string first_text;
    std::array<std::size_t, kCommonMarkers.size()> markers{};  // values equal to each marker
    std::array<std::size_t, kCommonMarkers.size()> first_marker_line{};
};

struct DataNotes {
    std::size_t rows = 0;              // the rows read, for every column kept or not
    std::size_t dropped_line = 0;      // the line of an incomplete last row, 0 when none
    std::string dropped_row;           // "incomplete last row (...) dropped"
    std::vector<ColumnNotes> columns;  // one per curve
};

// True when the first row of `section` splits at commas into exactly `curves` fields: the data
// of a file that declares no DLM but separates its values by commas.
bool looks_comma_separated(std::string_view section, std::size_t curves);
// True when the first row of `section` holds a TAB.
bool first_row_has_tab(std::string_view section);
// The count of values in the first row of `section`, split as `format` says; 0 without rows.
std::size_t first_row_values(std::string_view section, const DataFormat& format);

}  // namespace las
