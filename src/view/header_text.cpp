// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_text.h"

#include "las.h"

namespace view {

namespace {

// Builds the header panel's plain text by appending sections to one string. Well and parameter
// items share one routine, which ends its section with a blank line, while curves are formatted by
// curve_entry so that other curve lists can show the same wording.
void add_items(std::string& text, const char* title, const std::vector<las::HeaderItem>& items) {
    text += title;
    text += '\n';
    if (items.empty()) text += "  (none)\n";
    for (const las::HeaderItem& item : items) {
        text += "  " + item.mnemonic;
        if (!item.unit.empty()) text += " [" + item.unit + "]";
        text += " = " + item.value;
        if (!item.description.empty()) text += "    " + item.description;
        text += '\n';
    }
    text += '\n';
}

}  // namespace

// Empty parts take their brackets and spacing with them, so a curve with only a mnemonic yields
// just that.
std::string curve_entry(const std::string& mnemonic, const std::string& unit,
                        const std::string& description) {
    std::string entry = mnemonic;
    if (!unit.empty()) entry += " (" + unit + ")";
    if (!description.empty()) entry += "  " + description;
    return entry;
}

std::string header_text(const las::LasLog& log, const std::vector<std::string>& warnings) {
    std::string text;
    text += "LAS " + log.version() + ", " + std::to_string(log.row_count()) + " rows\n\n";
    add_items(text, "Well (~W)", log.well_items());
    // Written out here because curves aren't header items; unlike the other sections, an empty one
    // shows no "(none)".
    text += "Curves (~C)\n";
    for (const las::Curve& curve : log.curves()) {
        text += "  " + curve_entry(curve.mnemonic, curve.unit, curve.description) + '\n';
    }
    text += '\n';
    add_items(text, "Parameters (~P)", log.parameter_items());
    text += "Warnings\n";
    if (warnings.empty()) text += "  (none)\n";
    for (const std::string& w : warnings) text += "  " + w + '\n';
    return text;
}

}  // namespace view
