// SPDX-License-Identifier: GPL-3.0-or-later
#include "well_block.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "las.h"

namespace {

// Builds the texts that describe a log's well: its name, a list of detail lines and the depth
// window. well_block asks well_text for each mnemonic, and well_text finds the item through
// same_letters, which ignores case, and trims its value. An empty string stands for a missing item
// and a blank one alike, and the fallbacks in well_block rest on that.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for a negative char, hence the casts.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A ~W item's value (the reader has already taken LAS 1.2's from after the colon); an item that
// a file leaves blank counts as absent.
std::string well_text(const las::LasLog& log, std::string_view mnemonic) {
    // The first item with the mnemonic decides: when it is blank, a later duplicate isn't looked
    // at.
    for (const las::HeaderItem& item : log.well_items()) {
        if (!same_letters(item.mnemonic, mnemonic)) continue;
        const std::string& text = item.value;
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }
    return {};
}

// The shortest text that reads back as the same double, whatever the locale: 1500.0 gives "1500".
// It takes at most 24 characters, so to_chars can't run out of room.
std::string number_text(double value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

WellBlock well_block(const las::LasLog& log, const std::string& log_file, double depth_min,
                     double depth_max, const std::string& depth_unit) {
    WellBlock block;
    block.file = std::filesystem::path(log_file).filename().string();
    block.well = well_text(log, "WELL");
    if (block.well.empty()) block.well = block.file;

    // At most one identifier is listed: API is looked up only when UWI is absent.
    std::string id = well_text(log, "UWI");
    if (!id.empty()) {
        block.details.push_back("UWI " + id);
    } else if (id = well_text(log, "API"); !id.empty()) {
        block.details.push_back("API " + id);
    }
    for (const char* mnemonic : {"COMP", "FLD"}) {
        std::string text = well_text(log, mnemonic);
        if (!text.empty()) block.details.push_back(std::move(text));
    }
    block.window = "Depth " + number_text(depth_min) + " to " + number_text(depth_max);
    if (!depth_unit.empty()) block.window += " " + depth_unit;
    return block;
}
