// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's warnings about what the data held and how its columns are named.
#include "reader_warnings.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "las_text.h"

namespace las {

namespace {

std::string shortened(const std::string& text) {
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::vector<std::string_view> blank_separated(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && is_blank(text[p])) ++p;
        const std::size_t begin = p;
        while (p < text.size() && !is_blank(text[p])) ++p;
        if (p > begin) words.push_back(text.substr(begin, p - begin));
    }
    return words;
}

// A name to look a title up by: its words in lower case, joined by one blank.
std::string key_of(std::string_view name) {
    std::string key;
    for (std::string_view w : blank_separated(name)) {
        if (!key.empty()) key += ' ';
        key += lowered(w);
    }
    return key;
}

// The columns' titles in the words of a ~A line, read against the mnemonics of ~C: at each word
// the longest mnemonic whose words follow from there is one title ("DEL TEMP"), else the word is
// one alone. A title's words are joined by one blank.
std::vector<std::string> column_titles(const std::vector<std::string>& words,
                                       const std::vector<Curve>& curves) {
    // The mnemonics that hold a blank, by their first word, each once.
    std::unordered_map<std::string, std::vector<std::vector<std::string_view>>> by_first;
    std::unordered_set<std::string> seen;
    for (const Curve& c : curves) {
        std::vector<std::string_view> m = blank_separated(c.mnemonic);
        if (m.size() < 2) continue;
        if (!seen.insert(key_of(c.mnemonic)).second) continue;
        by_first[lowered(m.front())].push_back(std::move(m));
    }
    std::vector<std::string> titles;
    for (std::size_t p = 0; p < words.size();) {
        std::size_t length = 1;
        const auto found = by_first.empty() ? by_first.end() : by_first.find(lowered(words[p]));
        if (found != by_first.end()) {
            for (const std::vector<std::string_view>& m : found->second) {
                if (m.size() <= length || p + m.size() > words.size()) continue;
                std::size_t k = 1;
                while (k < m.size() && iequals(m[k], words[p + k])) ++k;
                if (k == m.size()) length = m.size();
            }
        }
        std::string title = words[p];
        for (std::size_t k = 1; k < length; ++k) title += ' ' + words[p + k];
        titles.push_back(std::move(title));
        p += length;
    }
    return titles;
}

}  // namespace

// A ~A line that names the columns ("~A DEPT CASEOD") in another order than ~C defines them: the
// data is read in the order of ~C, which may then label the columns wrongly. Titles are read as
// ~C names the curves, blanks and all ("DEL TEMP"); a line that leaves out the index's title
// ("~A GR SP" over DEPT, GR, SP) has its titles over the columns from the second on.
std::string column_order_warning(std::size_t line, const std::vector<std::string>& words,
                                 const std::vector<Curve>& curves) {
    const std::vector<std::string> titles = column_titles(words, curves);
    std::unordered_map<std::string, std::vector<std::size_t>> places;
    for (std::size_t j = 0; j < curves.size(); ++j) {
        places[key_of(curves[j].mnemonic)].push_back(j);
    }
    // The first curve that a title names; curves.size() for none.
    const auto first_named = [&](const std::string& title) {
        const auto found = places.find(lowered(title));
        return found == places.end() ? curves.size() : found->second.front();
    };
    // The titles start over the second column when they are fewer than the curves, none names
    // the index and the first names the second curve.
    std::size_t first = 0;
    if (!titles.empty() && titles.size() < curves.size() && first_named(titles.front()) == 1) {
        first = 1;
        for (const std::string& title : titles) {
            if (first_named(title) == 0) first = 0;
        }
    }
    for (std::size_t i = 0; i < titles.size() && first + i < curves.size(); ++i) {
        const std::size_t column = first + i;
        const std::string& title = titles[i];
        const auto found = places.find(lowered(title));
        if (found == places.end()) continue;
        if (std::find(found->second.begin(), found->second.end(), column) != found->second.end())
            continue;
        const std::size_t j = found->second.front();
        return "line " + std::to_string(line) + ": the ~A line names column " +
               std::to_string(column + 1) + " " + title + ", but ~C defines " +
               curves[column].mnemonic + " there and " + curves[j].mnemonic + " as curve " +
               std::to_string(j + 1) +
               "; the columns are read in the order of ~C and may be "
               "mislabelled";
    }
    return {};
}

// Text read as missing, one warning per curve; common markers that are not the NULL value, one
// per marker; the dropped last row. In the order of their lines.
std::vector<std::string> data_warnings(const DataNotes& notes, const std::vector<Curve>& curves,
                                       double null_value) {
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::size_t c = 0; c < notes.columns.size() && c < curves.size(); ++c) {
        const ColumnNotes& n = notes.columns[c];
        if (n.texts == 0) continue;
        const std::string text = shortened(to_utf8(n.first_text));
        lines.emplace_back(
            n.first_text_line,
            curves[c].mnemonic + ": " +
                (n.texts == 1 ? std::string("1 value is not a number")
                              : std::to_string(n.texts) + " values are not numbers") +
                " and read as missing, the first \"" + text + "\"");
    }
    for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
        std::size_t total = 0;
        std::size_t first_line = 0;
        std::vector<std::size_t> holders;
        for (std::size_t c = 0; c < notes.columns.size() && c < curves.size(); ++c) {
            const ColumnNotes& n = notes.columns[c];
            if (n.markers[k] == 0) continue;
            if (total == 0 || n.first_marker_line[k] < first_line)
                first_line = n.first_marker_line[k];
            total += n.markers[k];
            holders.push_back(c);
        }
        if (total == 0) continue;
        std::string names;
        for (std::size_t c : holders) {
            if (!names.empty()) names += ", ";
            names += curves[c].mnemonic;
            if (holders.size() > 1)
                names += " (" + std::to_string(notes.columns[c].markers[k]) + ")";
        }
        const std::string marker = format_number(kCommonMarkers[k]);
        lines.emplace_back(
            first_line,
            marker + " in " + names + ": " + std::to_string(total) +
                (total == 1 ? " value kept as a number; " : " values kept as numbers; ") + marker +
                " often marks a gap, but this file's NULL is " + format_number(null_value));
    }
    if (notes.dropped_line != 0) lines.emplace_back(notes.dropped_line, notes.dropped_row);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [line, text] : lines)
        out.push_back("line " + std::to_string(line) + ": " + text);
    return out;
}

}  // namespace las
