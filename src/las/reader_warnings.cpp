// The reader's warnings about what the data held and how its columns are named.
#include "reader_warnings.h"

#include <algorithm>
#include <utility>

#include "las_text.h"

namespace las {

namespace {

std::string shortened(const std::string& text) {
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

}  // namespace

// A ~A line that names the columns ("~A DEPT CASEOD") in another order than ~C defines them: the
// data is read in the order of ~C, which may then label the columns wrongly.
std::string column_order_warning(std::size_t line, const std::vector<std::string>& names,
                                 const std::vector<Curve>& curves) {
    for (std::size_t i = 0; i < names.size() && i < curves.size(); ++i) {
        if (iequals(names[i], curves[i].mnemonic)) continue;
        for (std::size_t j = 0; j < curves.size(); ++j) {
            if (j == i || !iequals(names[i], curves[j].mnemonic)) continue;
            return "line " + std::to_string(line) + ": the ~A line names column " +
                   std::to_string(i + 1) + " " + names[i] + ", but ~C defines " +
                   curves[i].mnemonic + " there and " + curves[j].mnemonic + " as curve " +
                   std::to_string(j + 1) +
                   "; the columns are read in the order of ~C and may be "
                   "mislabelled";
        }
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
