// SPDX-License-Identifier: GPL-3.0-or-later
// The input folder's logs and a log's curves, read from headers only.
#include "log_listing.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

#include "csv_conversion.h"
#include "csv_reader.h"
#include "las.h"

namespace log_plot {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool ends_with_ignoring_case(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           lower(name.substr(name.size() - suffix.size())) == suffix;
}

// The start of the file up to and including its second line end (or all of a shorter file), read
// in blocks so that a large log costs no more than its first lines. Throws on a read failure.
std::string first_two_lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category());
    constexpr std::size_t block = 64 * 1024;
    constexpr std::size_t most = 16 * 1024 * 1024;  // a header row longer than this is no log's
    std::string text;
    int line_ends = 0;
    std::size_t scanned = 0;
    while (text.size() < most) {
        const std::size_t old_size = text.size();
        text.resize(old_size + block);
        in.read(text.data() + old_size, static_cast<std::streamsize>(block));
        text.resize(old_size + static_cast<std::size_t>(in.gcount()));
        for (; scanned < text.size(); ++scanned) {
            const char c = text[scanned];
            // CR LF counts once: the LF after a CR ends nothing new.
            if (c == '\n' && scanned > 0 && text[scanned - 1] == '\r') continue;
            if ((c == '\n' || c == '\r') && ++line_ends == 2) return text.substr(0, scanned + 1);
        }
        if (!in) break;
    }
    if (in.bad()) throw std::system_error(EIO, std::generic_category());
    return text;
}

std::vector<CurveHeader> csv_curves(const fs::path& path) {
    const std::string text = first_two_lines(path);
    const csv::HeaderRows header = csv::read_header_rows(text);
    if (header.lines == 0) return {};
    // The conversion's LAS file: the first column named DEPT first, the others in their columns'
    // order, through LasLog so that a name given twice gets the suffix that the plot will see. A
    // column without a name, which the conversion refuses, throws.
    const std::vector<std::string> renamed = converted_names(header, path.string());
    std::vector<std::size_t> order(renamed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto depth = std::find(renamed.begin(), renamed.end(), "DEPT");
    if (depth != renamed.end()) {
        std::rotate(order.begin(), order.begin() + (depth - renamed.begin()),
                    order.begin() + (depth - renamed.begin()) + 1);
    }
    las::LasLog log;
    for (const std::size_t i : order) {
        log.append_curve(renamed[i], {}, i < header.units.size() ? header.units[i] : std::string());
    }
    std::vector<CurveHeader> curves;
    for (const las::Curve& curve : log.curves()) {
        curves.push_back({curve.mnemonic, curve.unit, curve.description});
    }
    return curves;
}

std::vector<CurveHeader> las_curves(const fs::path& path) {
    // The window asks as the user types: a header of megabytes lists nothing rather than keep
    // it waiting.
    las::ReadOptions options;
    options.header_limit = std::size_t{8} << 20;
    const las::LasLog header = las::read_las_header(path, options);
    std::vector<CurveHeader> curves;
    curves.reserve(header.curves().size());
    for (const las::Curve& curve : header.curves()) {
        curves.push_back({curve.mnemonic, curve.unit, curve.description});
    }
    return curves;
}

}  // namespace

std::vector<std::string> list_input_logs(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        std::string name = it->path().filename().string();
        if (ends_with_ignoring_case(name, ".las") || ends_with_ignoring_case(name, ".csv")) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::vector<CurveHeader> list_log_curves(const fs::path& path) {
    try {
        std::error_code error;
        if (!fs::is_regular_file(path, error)) return {};
        return ends_with_ignoring_case(path.filename().string(), ".csv") ? csv_curves(path)
                                                                         : las_curves(path);
    } catch (const std::exception&) {
        return {};  // a log that can't be read proposes nothing; the plot will say why
    }
}

}  // namespace log_plot
