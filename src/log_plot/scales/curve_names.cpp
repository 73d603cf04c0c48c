// SPDX-License-Identifier: GPL-3.0-or-later
#include "curve_names.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "failure.h"
#include "las.h"

namespace log_plot {

namespace {

// Matches the names of the settings to the mnemonics of a log. select_curve_names settles the
// depth curve in falling order of certainty (exact, other letter case, numbered duplicate, the
// log's first curve as a candidate), adds the requested curves and turns the names into positions.
// When only the first curve was left, index_as_depth can judge from its name, unit and values
// whether it serves as depth. Doubtful choices are reported as warning texts rather than
// exceptions; only curve_or_fail throws.
std::string upper_cased(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

// "DEPT:2" stands for a second "DEPT" of the file: the reader's duplicate rule.
bool is_duplicate_of(const std::string& mnemonic, const std::string& base) {
    // `base` must be in upper case. "DEPT:" is too short to pass, as at least one digit has to
    // follow the colon, and "DEPTH:1" isn't a duplicate of "DEPT" because an 'H' stands where the
    // colon should be.
    const std::string upper = upper_cased(mnemonic);
    if (upper.size() <= base.size() + 1 || upper.compare(0, base.size(), base) != 0 ||
        upper[base.size()] != ':') {
        return false;
    }
    return std::all_of(upper.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, upper.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// The same name can be looked up more than once for one plot, as depth and again as a requested
// curve, and would repeat its warning word for word.
void add_once(std::vector<std::string>& warnings, std::string text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end())
        warnings.push_back(std::move(text));
}

}  // namespace

// `name` is expected in upper case: it is compared as it is with the upper-cased mnemonics, so
// "gr" would find only an exact "gr". An exact match returns at once, without a warning even if
// other spellings exist.
std::string find_curve(const std::vector<std::string>& mnemonics, const std::string& name,
                       std::vector<std::string>& warnings) {
    if (name.empty()) return {};
    if (std::find(mnemonics.begin(), mnemonics.end(), name) != mnemonics.end()) return name;
    std::vector<std::string> matches;
    for (const auto& m : mnemonics) {
        if (upper_cased(m) == name) matches.push_back(m);
    }
    if (matches.empty()) return {};
    if (matches.size() > 1) {
        add_once(warnings, name + " matches " + std::to_string(matches.size()) +
                               " curves in another letter case (" + joined(matches) +
                               "); the plot uses " + matches.front());
    }
    return matches.front();
}

CurveSelection select_curve_names(const std::vector<std::string>& mnemonics,
                                  const std::vector<std::string>& plot_curves) {
    CurveSelection out;
    std::vector<std::string> keep;
    // No break here: a log with both exact names keeps both curves, and the first one found, DEPT,
    // becomes the depth.
    for (const char* word : {"DEPT", "DEPTH"}) {
        if (std::find(mnemonics.begin(), mnemonics.end(), word) != mnemonics.end()) {
            keep.push_back(word);
            if (out.depth.empty()) out.depth = word;
        }
    }
    for (const char* word : {"DEPT", "DEPTH"}) {
        if (!out.depth.empty()) break;
        out.depth = find_curve(mnemonics, word, out.warnings);
    }
    // Reached without a depth only when no spelling of either word matched. DEPT's duplicates are
    // tried first, and DEPTH's only if there are none.
    for (const char* word : {"DEPT", "DEPTH"}) {
        if (!out.depth.empty()) break;
        std::vector<std::string> duplicates;
        for (const auto& m : mnemonics) {
            if (is_duplicate_of(m, word)) duplicates.push_back(m);
        }
        if (duplicates.empty()) continue;
        out.depth = duplicates.front();
        out.warnings.push_back(std::string("the depth curve ") + word + " is given " +
                               std::to_string(duplicates.size()) + " times (" + joined(duplicates) +
                               "); the plot uses " + out.depth);
    }
    if (!out.depth.empty()) {
        keep.push_back(out.depth);
    } else if (!mnemonics.empty()) {
        out.warnings.push_back("no depth curve (DEPT or DEPTH); the index is " + mnemonics.front());
        // Kept for a look at its values: an index that is a depth by another name stands in
        // (index_as_depth).
        keep.push_back(mnemonics.front());
    }
    // A requested name that matches no curve is passed over here without a warning.
    for (const auto& name : plot_curves) {
        const std::string found = find_curve(mnemonics, upper_cased(name), out.warnings);
        if (!found.empty()) keep.push_back(found);
    }
    // Walking the log's curves rather than `keep` gives file order, and lists a position once even
    // if its name was added twice, as when DEPT is also requested.
    for (std::size_t i = 0; i < mnemonics.size(); ++i) {
        if (std::find(keep.begin(), keep.end(), mnemonics[i]) != keep.end()) out.kept.push_back(i);
    }
    return out;
}

namespace {

// A unit of length, as logs write it (case, dots and blanks aside).
bool is_length_unit(const std::string& unit) {
    std::string u;
    for (const char c : upper_cased(unit)) {
        if (c != '.' && c != ' ') u += c;
    }
    for (const char* length :
         {"M", "FT", "F", "METER", "METERS", "METRE", "METRES", "FEET", "FOOT", "USFT"}) {
        if (u == length) return true;
    }
    return false;
}

}  // namespace

// One pass that remembers the last value that wasn't NaN and the direction of the first change.
// NaN and repeated values are skipped, so 100, 100, NaN, 100.5 counts as growing, while 100, 101,
// 100.5 is refused at its last step.
std::optional<std::string> index_as_depth(const las::Curve& index) {
    if (upper_cased(index.mnemonic) != "MD" && !is_length_unit(index.unit)) return std::nullopt;
    int direction = 0;  // +1 growing, -1 falling
    double previous = std::nan("");
    for (const double value : index.values) {
        if (std::isnan(value)) continue;
        if (!std::isnan(previous) && value != previous) {
            const int step = value > previous ? 1 : -1;
            if (direction != 0 && step != direction) return std::nullopt;
            direction = step;
        }
        previous = value;
    }
    // No change was seen: the index is empty, all NaN, or holds a single distinct value, which
    // can't serve as a depth.
    if (direction == 0) return std::nullopt;
    // The unit can be blank here only for an index named MD, since a blank is no unit of length.
    return "no depth curve (DEPT or DEPTH); the index " + index.mnemonic +
           (index.unit.empty() ? std::string() : " (" + index.unit + ")") + ", whose values only " +
           (direction > 0 ? "grow" : "fall") + ", is taken as the depth";
}

const las::Curve& curve_or_fail(const las::LasLog& log, const std::string& mnemonic) {
    if (!log.has_curve(mnemonic)) throw Failure(mnemonic);
    return log.curve(mnemonic);
}

}  // namespace log_plot
