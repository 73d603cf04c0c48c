// SPDX-License-Identifier: GPL-3.0-or-later
// The members of LasLog: header look-ups and curve bookkeeping.
#include <algorithm>
#include <charconv>

#include "las.h"
#include "las_text.h"

namespace las {

namespace {

// Compares case-sensitively and returns the first match, so later duplicates of a mnemonic are
// ignored. The pointer refers into the vector and is good only until that vector changes.
const HeaderItem* find_item(const std::vector<HeaderItem>& items, std::string_view mnemonic) {
    for (const HeaderItem& item : items) {
        if (item.mnemonic == mnemonic) return &item;
    }
    return nullptr;
}

}  // namespace

std::string LasLog::version() const {
    const HeaderItem* item = find_item(version_items_, "VERS");
    if (item == nullptr) return "2.0";
    // Files write "1.2", "1.20", "2", "3.00"...; callers compare with the three canonical texts.
    const double number = parse_number(item->value);
    // Each range takes in every spelling of a version: "1.20" parses to 1.2 and gives "1.2", while
    // "2.1" gives "2.0". Text that is no number parses as NaN, fails all three tests and is
    // returned as written, like a number outside 1 to 4.
    if (number >= 1.0 && number < 2.0) return "1.2";
    if (number >= 2.0 && number < 3.0) return "2.0";
    if (number >= 3.0 && number < 4.0) return "3.0";
    return item->value;
}

bool LasLog::wrapped() const {
    const HeaderItem* item = find_item(version_items_, "WRAP");
    // Only the first letter counts, so "YES", "Yes" and "y" all mean wrapped; a missing item or an
    // empty value means unwrapped.
    return item != nullptr && !item->value.empty() &&
           (item->value[0] == 'Y' || item->value[0] == 'y');
}

double LasLog::null_value() const {
    const HeaderItem* item = find_item(well_, "NULL");
    if (item == nullptr) return -999.25;
    const double number = parse_number(item->value);
    // NaN is the one value unequal to itself, so an empty or unreadable NULL falls back to -999.25
    // just as a missing one does.
    return number == number ? number : -999.25;
}

// A null pointer means no such item, while a pointer to an empty string means the item is there
// without a value; choose_data_format relies on the difference when it warns about NULL.
const std::string* LasLog::well_item(std::string_view mnemonic) const {
    const HeaderItem* item = find_item(well_, mnemonic);
    return item == nullptr ? nullptr : &item->value;
}

// The value is always replaced, even by an empty one, but an empty unit or description leaves the
// old text in place. An unknown mnemonic is added at the end.
void LasLog::set_well_item(std::string_view mnemonic, std::string value, std::string unit,
                           std::string description) {
    for (HeaderItem& item : well_) {
        if (item.mnemonic == mnemonic) {
            item.value = std::move(value);
            if (!unit.empty()) item.unit = std::move(unit);
            if (!description.empty()) item.description = std::move(description);
            return;
        }
    }
    well_.push_back(
        {std::string(mnemonic), std::move(unit), std::move(value), std::move(description)});
}

std::vector<std::string> LasLog::mnemonics() const {
    std::vector<std::string> names;
    names.reserve(curves_.size());
    for (const Curve& c : curves_) names.push_back(c.mnemonic);
    return names;
}

bool LasLog::has_curve(std::string_view mnemonic) const {
    return std::any_of(curves_.begin(), curves_.end(),
                       [&](const Curve& c) { return c.mnemonic == mnemonic; });
}

const Curve& LasLog::curve(std::string_view mnemonic) const {
    for (const Curve& c : curves_) {
        if (c.mnemonic == mnemonic) return c;
    }
    throw std::out_of_range(std::string(mnemonic));
}

const Curve& LasLog::index() const {
    if (curves_.empty()) throw LasError("the log has no curves, so no depth index");
    return curves_.front();
}

void LasLog::append_curve(std::string mnemonic, std::vector<double> values, std::string unit,
                          std::string description) {
    // Checked before anything is modified, so a refused curve leaves the log as it was.
    if (!curves_.empty() && values.size() != row_count()) {
        throw LasError("curve " + mnemonic + " has " + std::to_string(values.size()) +
                       " values where the log has " + std::to_string(row_count()) + " rows");
    }
    // The first curve sets the row count; this also replaces the count left behind when
    // remove_curve or keep_curves took out the last curve.
    if (curves_.empty()) rows_ = values.size();
    if (has_curve(mnemonic)) {
        // The curve already there keeps its name: callers may hold it.
        for (std::size_t n = 1;; ++n) {
            // With SFLU and SFLU:1 already present, another SFLU tries SFLU:1, finds it taken and
            // becomes SFLU:2.
            std::string candidate = mnemonic + ":" + std::to_string(n);
            if (!has_curve(candidate)) {
                mnemonic = std::move(candidate);
                break;
            }
        }
    }
    curves_.push_back(
        {std::move(mnemonic), std::move(unit), std::move(description), std::move(values)});
}

bool LasLog::remove_curve(std::string_view mnemonic) {
    auto it = std::find_if(curves_.begin(), curves_.end(),
                           [&](const Curve& c) { return c.mnemonic == mnemonic; });
    if (it == curves_.end()) return false;
    curves_.erase(it);
    return true;
}

// Flags go by position, and curves past the end of `keep` are dropped. With four curves and {true,
// false, true}, curve 2 moves to slot 1 and slots 2 and 3 are erased, so the order holds.
void LasLog::keep_curves(const std::vector<bool>& keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        if (i >= keep.size() || !keep[i]) continue;
        // The test avoids moving a curve onto itself, which could lose its values.
        if (kept != i) curves_[kept] = std::move(curves_[i]);
        ++kept;
    }
    curves_.erase(curves_.begin() + static_cast<std::ptrdiff_t>(kept), curves_.end());
}

}  // namespace las
