// SPDX-License-Identifier: GPL-3.0-or-later
// The LAS 2.0 writer: one line per depth step, numbers in their shortest exact form, so that the
// reader gets back the same curves, names, units and values.
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include "las.h"
#include "las_text.h"

namespace las {

namespace {

// Header texts can't hold a line break; a description or value that has one is joined up. The
// file is UTF-8: text that isn't is taken as Windows-1252, as the reader takes it.
std::string one_line(std::string_view text) {
    std::string out = to_utf8(trim(text));
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

// A mnemonic and a unit must read back unchanged; what LAS can't hold is refused rather than
// written as something else. Blanks around them carry no meaning in LAS and are dropped.
void check_names(std::string_view kind, const std::string& mnemonic, const std::string& unit) {
    auto refuse = [&](const std::string& why) {
        throw LasError(std::string(kind) + " \"" + mnemonic + "\" can't be written in LAS: " + why);
    };
    const std::string_view name = trim(mnemonic);
    if (name.find_first_of(".\n\r") != std::string_view::npos) {
        refuse("its mnemonic holds a period or a line break");
    }
    if (!name.empty() && (name.front() == '~' || name.front() == '#')) {
        refuse("its mnemonic starts with ~ or #");
    }
    for (char c : trim(unit)) {
        if (is_blank(c) || c == '\n') refuse("its unit \"" + unit + "\" holds a blank");
    }
}

void append_item(std::string& out, std::string_view mnemonic, std::string_view unit,
                 std::string_view value, std::string_view description) {
    std::string head(1, ' ');
    head += one_line(mnemonic);
    head += '.';
    head += one_line(unit);
    out += head;
    const std::string value_text = one_line(value);
    // Align the values for a human reader; the reader itself doesn't care.
    const std::size_t column = 24;
    out.append(head.size() + 1 < column ? column - head.size() : 1, ' ');
    out += value_text;
    out += " : ";
    out += one_line(description);
    out += '\n';
}

bool is_fixed_item(std::string_view mnemonic) {
    return mnemonic == "STRT" || mnemonic == "STOP" || mnemonic == "STEP" || mnemonic == "NULL";
}

// The step of the depth index when it is regular, else 0 (as LAS asks for irregular sampling).
std::string depth_step(const std::vector<double>& depths) {
    if (depths.size() < 2) return "0";
    const double step = depths[1] - depths[0];
    if (!std::isfinite(step) || step == 0.0) return "0";
    for (std::size_t i = 2; i < depths.size(); ++i) {
        const double d = depths[i] - depths[i - 1];
        if (!(std::fabs(d - step) <= 1e-6 * std::fabs(step))) return "0";
    }
    // Twelve digits turn 0.09999999999990905 back into 0.1.
    char buffer[64];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, step, std::chars_format::general, 12);
    return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

}  // namespace

std::string format_las(const LasLog& log) {
    for (const Curve& curve : log.curves()) {
        check_names("curve", curve.mnemonic, curve.unit);
        if (curve.values.size() != log.row_count()) {
            throw LasError("curve \"" + curve.mnemonic + "\" has " +
                           std::to_string(curve.values.size()) + " values where the log has " +
                           std::to_string(log.row_count()) + " rows");
        }
    }

    for (const HeaderItem& item : log.well_items())
        check_names("well item", item.mnemonic, item.unit);
    const std::string null_text = format_number(log.null_value());
    const Curve* index = log.curves().empty() ? nullptr : &log.curves().front();
    const std::size_t rows = log.row_count();

    std::string out;
    out.reserve(1024 + rows * (log.curves().size() * 12 + 1));
    out += "~Version information\n";
    append_item(out, "VERS", "", "2.0", "CWLS LOG ASCII STANDARD - VERSION 2.0");
    append_item(out, "WRAP", "", "NO", "ONE LINE PER DEPTH STEP");

    out += "~Well information\n";
    const std::string depth_unit = index ? std::string(trim(index->unit)) : std::string();
    auto depth_text = [&](double depth) {
        return std::isnan(depth) ? null_text : format_number(depth);
    };
    append_item(out, "STRT", depth_unit, rows ? depth_text(index->values.front()) : "",
                "START DEPTH");
    append_item(out, "STOP", depth_unit, rows ? depth_text(index->values.back()) : "",
                "STOP DEPTH");
    append_item(out, "STEP", depth_unit, index ? depth_step(index->values) : "0", "STEP");
    append_item(out, "NULL", "", null_text, "NULL VALUE");
    for (const HeaderItem& item : log.well_items()) {
        if (is_fixed_item(item.mnemonic)) continue;
        append_item(out, item.mnemonic, item.unit, item.value, item.description);
    }

    out += "~Curve information\n";
    for (const Curve& curve : log.curves()) {
        append_item(out, curve.mnemonic, curve.unit, "", curve.description);
    }

    out += "~ASCII\n";
    char buffer[64];
    for (std::size_t row = 0; row < rows; ++row) {
        bool first = true;
        for (const Curve& curve : log.curves()) {
            if (!first) out += ' ';
            first = false;
            const double value = curve.values[row];
            if (std::isnan(value)) {
                out += null_text;
            } else {
                auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
                out.append(buffer, ec == std::errc() ? ptr : buffer);
            }
        }
        out += '\n';
    }
    return out;
}

void write_las(const LasLog& log, const std::filesystem::path& path) {
    std::string text;
    try {
        text = format_las(log);
    } catch (const LasError& e) {
        throw LasError(path.string() + ": " + e.what());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw LasError(path.string() +
                       ": can't be written: " + std::generic_category().message(errno));
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) throw LasError(path.string() + ": writing failed");
}

}  // namespace las
