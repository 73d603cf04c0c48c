// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own checks before a press saves and plots: settings that the job would take but
// plot wrongly or fail on later, refused naming the field.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "gui_parts.h"
#include "log_listing.h"
#include "log_plot.h"
#include "output_names.h"
#include "press_form.h"

namespace gui {

// The input log as the job names it (for a CSV input, the CSV file).
std::string input_path(const config::ConfigStore& settings) {
    return path_text(INPUT_DIR, settings.get("INPUT", "file"));
}

std::string_view without_end_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number as the job reads a depth: the whole text one decimal number ("1e3", "-.5"), blanks
// around it allowed; nullopt for any other text, which the job itself refuses.
std::optional<double> decimal_number(std::string_view text) {
    text = without_end_blanks(text);
    if (text.empty()) return std::nullopt;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, digits = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    while (i < text.size() && digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && digit(text[i])) ++i, ++exponent;
        if (exponent == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no '+'
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

bool ends_with_any_case(std::string_view text, std::string_view end) {
    text = without_end_blanks(text);
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    return std::equal(text.begin(), text.end(), end.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    });
}

// The refusal of a Depth Chan that names no curve of the log (the job would plot against the
// log's first curve whatever it names); nothing when it names one, or the log can't be listed.
// An "MD" stands for the "DEPT" that a CSV log's MD column becomes.
std::optional<std::string> depth_channel_refusal(const config::ConfigStore& settings,
                                                 const std::string& file) {
    const press::FormField& field = press::form_fields[press::index_chan];
    const std::string name(without_end_blanks(settings.get(field.section, field.key)));
    const std::vector<log_plot::CurveHeader> curves =
        log_plot::list_log_curves(input_path(settings));
    if (curves.empty()) return std::nullopt;
    const QString wanted = to_q(name);
    for (const log_plot::CurveHeader& curve : curves) {
        const QString mnemonic = to_q(curve.mnemonic);
        if (wanted.compare(mnemonic, Qt::CaseInsensitive) == 0) return std::nullopt;
        if (wanted.compare("MD", Qt::CaseInsensitive) == 0 && mnemonic == "DEPT") {
            return std::nullopt;
        }
    }
    const std::string depth = curves.front().mnemonic;
    if (name.empty())
        return "Depth Chan is empty: name the depth curve of " + file + " (" + depth + ")";
    return "Depth Chan " + name + " is no curve of " + file + ": name its depth curve (" + depth +
           ")";
}

}  // namespace

// Settings that the job would take but plot wrongly or fail on later: depths that would draw the
// log upside down, an input file whose name says the other Type, a Depth Chan that isn't in the
// log. Each refusal names the field.
std::vector<std::string> plain_refusals(const config::ConfigStore& settings) {
    std::vector<std::string> refusals;
    const std::string type = settings.get("INPUT", "type");
    const std::string file(without_end_blanks(settings.get("INPUT", "file")));
    if (type == "CSV" && ends_with_any_case(file, ".las")) {
        refusals.push_back("Input File " + file + " is a LAS log: choose Type LAS");
    } else if (type == "LAS" && ends_with_any_case(file, ".csv")) {
        refusals.push_back("Input File " + file + " is a CSV log: choose Type CSV");
    }
    const bool type_refused = !refusals.empty();
    const std::string min(without_end_blanks(settings.get("DEPTHS", "min")));
    const std::string max(without_end_blanks(settings.get("DEPTHS", "max")));
    const std::optional<double> top = decimal_number(min), bottom = decimal_number(max);
    if (top && bottom && *top > *bottom) {
        refusals.push_back("Depths: Min " + min + " is above Max " + max +
                           "; the log would be drawn upside down");
    }
    // With the wrong Type the log isn't read as the job would read it: that refusal comes first.
    if (!type_refused) {
        if (auto refusal = depth_channel_refusal(settings, file))
            refusals.push_back(std::move(*refusal));
    }
    return refusals;
}

}  // namespace gui
