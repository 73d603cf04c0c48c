// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_line.h"

#include <cmath>

#include "las_text.h"

namespace las {

namespace {

// The period that ends the mnemonic: the first one, when no colon stands before it.
std::size_t unit_period(std::string_view line) {
    const std::size_t period = line.find('.');
    // The test is against the last colon: in "STRT 10 : approx. depth" the period comes after it
    // and belongs to the description, so npos results, while in "A:B.M : x" the earlier colon
    // doesn't matter and the result is 3.
    const std::size_t last_colon = line.rfind(':');
    if (period != std::string_view::npos &&
        (last_colon == std::string_view::npos || period < last_colon)) {
        return period;
    }
    return std::string_view::npos;
}

}  // namespace

std::string curve_line_doubt(std::string_view line) {
    line = trim(line);
    const std::size_t period = unit_period(line);
    if (period == std::string_view::npos) return "no period";
    // Trimming first lets padding before the period pass, as in "GR  .GAPI"; only a blank between
    // two words, as in "DEPT GR .M", raises the doubt.
    const std::string_view mnemonic = trim(line.substr(0, period));
    for (char c : mnemonic) {
        if (is_blank(c)) return "a blank in its mnemonic";
    }
    return {};
}

bool is_row_of_numbers(std::string_view line) {
    std::size_t numbers = 0;
    std::size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && (is_blank(line[p]) || line[p] == ',')) ++p;
        const std::size_t begin = p;
        while (p < line.size() && !is_blank(line[p]) && line[p] != ',') ++p;
        // Reached when only separators were left at the end of the line. A run of separators
        // counts as one, so "1,,2" holds two numbers.
        if (p == begin) break;
        if (std::isnan(parse_number(line.substr(begin, p - begin)))) return false;
        ++numbers;
    }
    // A line that is empty or holds just blanks and commas is no data row.
    return numbers != 0;
}

std::vector<std::string> data_line_names(std::string_view line) {
    std::vector<std::string> names;
    // A '|' anywhere in the line rules out titles, so this comes before any splitting.
    if (line.find('|') != std::string_view::npos) return names;
    std::size_t p = line.find('~');
    if (p == std::string_view::npos) return names;
    ++p;
    while (p < line.size() && !is_blank(line[p])) ++p;  // the section word
    while (p < line.size()) {
        while (p < line.size() && is_blank(line[p])) ++p;
        const std::size_t begin = p;
        while (p < line.size() && !is_blank(line[p])) ++p;
        if (p > begin) names.emplace_back(line.substr(begin, p - begin));
    }
    return names;
}

// No line is refused: a part that is missing stays an empty string, and an empty line gives four
// of them.
HeaderItem parse_header_line(std::string_view line) {
    line = trim(line);
    HeaderItem item;
    const std::size_t period = line.find('.');
    const std::size_t last_colon = line.rfind(':');

    std::string_view rest;
    if (period != std::string_view::npos &&
        (last_colon == std::string_view::npos || period < last_colon)) {
        item.mnemonic = trim(line.substr(0, period));
        rest = line.substr(period + 1);
        // A unit runs up to the first blank, so "hh:mm" stays a unit and "M  1000" gives M.
        std::size_t unit_end = 0;
        while (unit_end < rest.size() && !is_blank(rest[unit_end])) ++unit_end;
        // "DEPT.M: depth" has no blank after the unit: the colon still ends it.
        std::string_view unit = rest.substr(0, unit_end);
        const std::size_t colon_in_unit = unit.rfind(':');
        // For "DEPT.M: depth" no colon follows "M:", so the unit is cut to "M" and the rest, ":
        // depth", keeps its colon for the split below. In "TIME.hh:mm 12:30 : start" later colons
        // exist and "hh:mm" stays whole.
        if (colon_in_unit != std::string_view::npos &&
            rest.find(':', unit_end) == std::string_view::npos) {
            unit_end = colon_in_unit;
            unit = rest.substr(0, unit_end);
        }
        item.unit = unit;
        rest = rest.substr(unit_end);
    } else {
        // No unit period: "MNEM value : description" or "MNEM : description".
        std::string_view head =
            last_colon == std::string_view::npos ? line : line.substr(0, last_colon);
        head = trim(head);
        std::size_t word_end = 0;
        while (word_end < head.size() && !is_blank(head[word_end])) ++word_end;
        item.mnemonic = head.substr(0, word_end);
        // Cut from the line rather than from head, which has lost the colon that the split below
        // needs. The index fits both, since the line was trimmed at the start: "WRAP NO : one
        // line" leaves " NO : one line".
        rest = line.substr(word_end);
    }

    // Splitting at the last colon keeps a time in the value: " 12:30 : start" gives "12:30" and
    // "start".
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        item.value = trim(rest);
    } else {
        item.value = trim(rest.substr(0, colon));
        item.description = trim(rest.substr(colon + 1));
    }
    return item;
}

}  // namespace las
