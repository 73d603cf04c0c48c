// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the data section: an unwrapped section of some size is cut at a line end into two
// halves that two threads parse straight into the final columns; a wrapped one is read line by
// line. The row parsers themselves are in blank_rows.cpp (the hot loop) and data_rows.cpp.
#include "data_section.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data_rows.h"
#include "las.h"
#include "text_survey.h"
#include "two_threads.h"

namespace las {

namespace {

bool only_blank_or_comment_lines(const char* p, const char* end) {
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) return false;
        p = eol + 1;
    }
    return true;
}

// Most of the cost of a large column is its first touch, one page fault per 4 KiB; huge pages,
// where the system grants them on request, take that away.
void allocate(std::vector<double>& column, std::size_t size) {
    column.reserve(size);
    const std::size_t huge = std::size_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(column.data());
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + size * sizeof(double)) & ~(huge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    column.resize(size);
}

struct Chunk {
    const char* begin;
    const char* end;
    std::size_t first_line = 0;
    std::size_t capacity = 0;
    std::size_t first_row = 0;
    Rows rows;
};

// The section cut at a line end near its middle when it is parsed on two threads (else the second
// chunk is empty), each chunk with its first line and its room for rows.
void cut_in_chunks(std::string_view section, std::size_t first_line, const DataFormat& format,
                   bool parallel, bool release, Chunk (&chunks)[2]) {
    const char* begin = section.data();
    const char* end = begin + section.size();
    chunks[0] = {begin, end, 0, 0, 0, {}};
    chunks[1] = {end, end, 0, 0, 0, {}};
    if (parallel) {
        const char* cut = line_end(begin + section.size() / 2, end);
        if (cut < end) {
            chunks[0].end = cut + 1;
            chunks[1].begin = cut + 1;
        }
    }

    // The row capacity comes from the text itself, never from a count that the header claims:
    // a row takes a line and at least one byte per curve.
    const std::size_t curves = format.curves;
    std::size_t newlines[2] = {0, 0};
    const MappedFile* through = release ? format.file : nullptr;
    const TextSurvey* survey = format.survey;
    run_both(
        [&] { newlines[0] = count_line_ends(chunks[0].begin, chunks[0].end, through, survey); },
        [&] { newlines[1] = count_line_ends(chunks[1].begin, chunks[1].end, through, survey); },
        parallel);
    chunks[0].first_line = first_line;
    chunks[1].first_line = first_line + newlines[0];
    for (int k = 0; k < 2; ++k) {
        const auto bytes = static_cast<std::size_t>(chunks[k].end - chunks[k].begin);
        chunks[k].capacity =
            curves == 0 || bytes == 0 ? 0 : std::min(newlines[k] + 1, bytes / curves + 1);
    }
    chunks[1].first_row = chunks[0].capacity;
}

bool kept(const DataFormat& format, std::size_t c) {
    return format.keep.empty() || format.keep[c];
}

// Room for every row of both chunks in each column kept; the columns kept shared out between the
// two threads when they are large enough to pay for the second.
std::vector<std::vector<double>> allocate_columns(const DataFormat& format, std::size_t rows,
                                                  bool parallel) {
    std::vector<std::vector<double>> columns(format.curves);
    std::vector<std::size_t> kept_columns;
    for (std::size_t c = 0; c < format.curves; ++c)
        if (kept(format, c)) kept_columns.push_back(c);
    const auto allocate_kept = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) allocate(columns[kept_columns[k]], rows);
    };
    const std::size_t half = kept_columns.size() / 2;
    run_both([&] { allocate_kept(0, half); }, [&] { allocate_kept(half, kept_columns.size()); },
             parallel && kept_columns.size() * rows * sizeof(double) >= kParallelBytes);
    return columns;
}

void parse_chunk(Chunk& chunk, const DataFormat& format, double* const* columns, Tally& tally,
                 bool release) {
    PageRelease behind(chunk.begin, release);
    if (split_of(format) != Split::blanks) {
        chunk.rows = parse_rows(chunk.begin, chunk.end, chunk.first_line, format, columns,
                                chunk.first_row, chunk.capacity, tally, behind);
    } else if (format.null_value <= kMarkerCeiling) {
        chunk.rows = parse_blank_separated_rows<true>(
            chunk.begin, chunk.end, chunk.first_line, format.curves, format.null_value, columns,
            chunk.first_row, chunk.capacity, tally, behind);
    } else {
        chunk.rows = parse_blank_separated_rows<false>(
            chunk.begin, chunk.end, chunk.first_line, format.curves, format.null_value, columns,
            chunk.first_row, chunk.capacity, tally, behind);
    }
}

// The first row of the wrong size: an error, unless it is a short last row, which is dropped
// (and what it added to its chunk's tally taken back).
void check_bad_row(const Chunk (&chunks)[2], Tally (&tallies)[2], const char* end,
                   const DataFormat& format, DataNotes& notes) {
    const std::size_t curves = format.curves;
    const Rows& bad = chunks[0].rows.bad_line ? chunks[0].rows : chunks[1].rows;
    if (bad.bad_line == 0) return;
    const bool short_last_row = bad.bad_values < curves && bad.bad_values > 0 &&
                                only_blank_or_comment_lines(bad.after_bad, end);
    if (!short_last_row) {
        throw LasError("line " + std::to_string(bad.bad_line) + ": " +
                       count_text(bad.bad_values, curves));
    }
    notes.dropped_line = bad.bad_line;
    notes.dropped_row = "incomplete last row (" + count_text(bad.bad_values, curves) + ") dropped";
    Tally& tally = &bad == &chunks[0].rows ? tallies[0] : tallies[1];
    tally.forget_row(bad.bad_begin, line_end(bad.bad_begin, end), format);
}

// The second chunk's rows moved up behind the first's, and a large surplus of room given back.
void close_up(std::vector<std::vector<double>>& columns, const Chunk (&chunks)[2],
              const DataFormat& format) {
    const std::size_t rows0 = chunks[0].rows.count;
    const std::size_t rows1 = chunks[1].rows.count;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!kept(format, c)) continue;
        std::vector<double>& column = columns[c];
        if (rows1 != 0 && rows0 != chunks[1].first_row) {
            std::memmove(column.data() + rows0, column.data() + chunks[1].first_row,
                         rows1 * sizeof(double));
        }
        column.resize(rows0 + rows1);
        // Blank and comment lines left room unused; give a large surplus back.
        if (column.capacity() > column.size() + column.size() / 4 + 1024) column.shrink_to_fit();
    }
}

std::vector<std::vector<double>> parse_unwrapped(std::string_view section, std::size_t first_line,
                                                 const DataFormat& format, DataNotes& notes) {
    const bool parallel = format.parallel && section.size() >= kParallelBytes;
    const bool release = format.release_parsed && section.size() >= format.release_from;
    Chunk chunks[2] = {{nullptr, nullptr, 0, 0, 0, {}}, {nullptr, nullptr, 0, 0, 0, {}}};
    cut_in_chunks(section, first_line, format, parallel, release, chunks);

    const std::size_t curves = format.curves;
    std::vector<std::vector<double>> columns =
        allocate_columns(format, chunks[0].capacity + chunks[1].capacity, parallel);
    std::vector<double*> pointers(curves, nullptr);
    for (std::size_t c = 0; c < curves; ++c)
        if (kept(format, c)) pointers[c] = columns[c].data();

    Tally tallies[2] = {Tally(curves), Tally(curves)};
    run_both([&] { parse_chunk(chunks[0], format, pointers.data(), tallies[0], release); },
             [&] { parse_chunk(chunks[1], format, pointers.data(), tallies[1], release); },
             parallel);

    check_bad_row(chunks, tallies, section.data() + section.size(), format, notes);
    notes.columns.clear();
    tallies[0].add_to(notes.columns);
    tallies[1].add_to(notes.columns);
    notes.rows = chunks[0].rows.count + chunks[1].rows.count;
    close_up(columns, chunks, format);
    return columns;
}

std::vector<std::vector<double>> parse_wrapped(std::string_view section, std::size_t line,
                                               const DataFormat& format, DataNotes& notes) {
    const std::size_t curves = format.curves;
    std::vector<std::vector<double>> columns(curves);
    notes.rows = 0;
    Tally tally(curves);
    const Split split = split_of(format);
    const char* p = section.data();
    const char* end = p + section.size();
    std::size_t in_row = 0;  // values of the current depth step so far
    std::size_t row_line = 0;
    for (; p < end; ++line) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            if (in_row == 0) row_line = line;
            const std::size_t values =
                split_line(p, eol, split, curves - in_row, [&](std::size_t i, Token t) {
                    const std::size_t column = in_row + i;
                    if (column < curves && (format.keep.empty() || format.keep[column])) {
                        columns[column].push_back(
                            field_value(t, column, line, format.null_value, tally));
                    }
                });
            in_row += values;
            // A depth step ends with a line end; a line that runs past it means a lost value.
            if (in_row > curves) {
                throw LasError("line " + std::to_string(line) + ": the depth step from line " +
                               std::to_string(row_line) + " has " + count_text(in_row, curves));
            }
            if (in_row == curves) {
                in_row = 0;
                ++notes.rows;
            }
        }
        p = eol + 1;
    }
    if (in_row != 0) {
        notes.dropped_line = row_line;
        notes.dropped_row =
            "incomplete last depth step (" + count_text(in_row, curves) + ") dropped";
        for (std::size_t c = 0; c < in_row; ++c)
            if (!columns[c].empty()) columns[c].pop_back();
    }
    notes.columns.clear();
    tally.add_to(notes.columns);
    return columns;
}

}  // namespace

std::vector<std::vector<double>> parse_data(std::string_view section, std::size_t first_line,
                                            const DataFormat& format, DataNotes& notes) {
    if (format.wrapped) return parse_wrapped(section, first_line, format, notes);
    return parse_unwrapped(section, first_line, format, notes);
}

}  // namespace las
