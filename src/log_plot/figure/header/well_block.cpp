// SPDX-License-Identifier: GPL-3.0-or-later
#include "well_block.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "las.h"

namespace log_plot {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A ~W item's value (the reader has already taken LAS 1.2's from after the colon); an item that
// a file leaves blank counts as absent.
std::string well_text(const las::LasLog& log, std::string_view mnemonic) {
    for (const las::HeaderItem& item : log.well_items()) {
        if (!same_letters(item.mnemonic, mnemonic)) continue;
        const std::string& text = item.value;
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }
    return {};
}

// The log's depth step: the ~W section's STEP where it is a number other than 0, else the
// first difference of the index; 0 where neither is known.
double depth_step(const las::LasLog& log) {
    const std::string text = well_text(log, "STEP");
    double step = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), step);
    if (std::isfinite(step) && step != 0.0) return std::abs(step);
    if (log.curves().empty()) return 0.0;
    const std::vector<double>& depth = log.index().values;
    for (std::size_t i = 1; i < depth.size(); ++i) {
        const double d = std::abs(depth[i] - depth[i - 1]);
        if (std::isfinite(d) && d > 0.0) return d;
    }
    return 0.0;
}

// The decimals that the step needs, at most 2: 1 m gives 0, 0.5 gives 1, 0.1524 gives 2, an
// unknown step (0) 2.
int step_decimals(double step) {
    if (!(step > 0.0)) return 2;
    for (int decimals = 0; decimals < 2; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return decimals;
    }
    return 2;
}

// `value` rounded to `decimals`, without trailing zeros: 975.05511475 to 2 gives "975.06",
// 1500 gives "1500".
std::string number_text(double value, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

WellBlock well_block(const las::LasLog& log, const std::string& log_file, double depth_min,
                     double depth_max, const std::string& depth_unit) {
    WellBlock block;
    block.file = std::filesystem::path(log_file).filename().string();
    block.well = well_text(log, "WELL");
    if (block.well.empty()) block.well = block.file;

    std::string id = well_text(log, "UWI");
    if (!id.empty()) {
        block.details.push_back("UWI " + id);
    } else if (id = well_text(log, "API"); !id.empty()) {
        block.details.push_back("API " + id);
    }
    for (const auto& [mnemonic, label] :
         {std::pair("COMP", "Company "), std::pair("FLD", "Field ")}) {
        std::string text = well_text(log, mnemonic);
        if (!text.empty()) block.details.push_back(label + text);
    }
    const int decimals = step_decimals(depth_step(log));
    block.window =
        "Depth " + number_text(depth_min, decimals) + " to " + number_text(depth_max, decimals);
    if (!depth_unit.empty()) block.window += " " + depth_unit;
    return block;
}

}  // namespace log_plot
