// SPDX-License-Identifier: GPL-3.0-or-later
// The record of a run as CSV: one line per input, and the failure text of a job.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "batch.h"

namespace batch {

const char* const report_header = "input,status,jpeg,pdf,seconds,failure";

namespace {

bool needs_quotes(const std::string& field) {
    if (field.empty()) return false;
    return field.find_first_of(",\"\r\n") != std::string::npos || field.front() == ' ' ||
           field.back() == ' ' || field.front() == '\t' || field.back() == '\t';
}

std::string last_nonempty_line(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = text.substr(from, end - from);
        if (line.find_first_not_of(" \t\r\n") != std::string::npos) return line;
        if (start == std::string::npos) break;
        end = start;
    }
    return "";
}

// A spreadsheet takes a cell that starts with = + - @ (or a tab or CR before them) for a formula
// and runs it: an input named "=cmd|..." would. Such a text goes into the report behind an
// apostrophe, which shows it as text; a text that starts with an apostrophe gets one more, so
// that reading drops exactly one.
bool needs_text_mark(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string::npos;
}

std::string as_text_cell(const std::string& text) {
    return needs_text_mark(text) ? "'" + text : text;
}

void drop_text_mark(std::string& cell) {
    if (!cell.empty() && cell.front() == '\'') cell.erase(0, 1);
}

}  // namespace

std::string csv_record(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& f = fields[i];
        if (!needs_quotes(f)) {
            line += f;
            continue;
        }
        line += '"';
        for (const char c : f) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::vector<std::vector<std::string>> parse_csv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any || !field.empty() || !record.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::string report_line(const JobRecord& r) {
    return csv_record({as_text_cell(r.input), r.status, as_text_cell(r.jpg), as_text_cell(r.pdf),
                       r.seconds, as_text_cell(r.failure)}) +
           '\n';
}

std::map<std::string, JobRecord> read_report(const std::string& path) {
    // A run that has yet to write its report has done nothing: a restart script need not test.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("can't read the report " + path);
    std::ostringstream text;
    text << in.rdbuf();
    const auto records = parse_csv(text.str());
    // Empty: made by a run that ended (or was ended) before it wrote its first line.
    if (text.str().empty()) return {};
    if (records.empty() || csv_record(records.front()) != report_header) {
        throw std::runtime_error(path + " is no report of varendo-plot (its first line should be " +
                                 report_header + ")");
    }
    std::map<std::string, JobRecord> by_input;
    for (std::size_t i = 1; i < records.size(); ++i) {
        auto f = records[i];
        if (f.size() == 1 && f[0].empty()) continue;
        f.resize(6);
        for (const std::size_t text : {0, 2, 3, 5}) drop_text_mark(f[text]);
        by_input[f[0]] = JobRecord{f[0], f[1], f[2], f[3], f[4], f[5]};
    }
    return by_input;
}

namespace {

// The last bytes of a regular file, at most `size`; nothing when it can't be read.
std::optional<std::string> file_tail(const std::string& path, std::size_t size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(0, std::ios::end)) return std::nullopt;
    const std::streamoff length = in.tellg();
    const std::streamoff from =
        std::max<std::streamoff>(0, length - static_cast<std::streamoff>(size));
    if (length < 0 || !in.seekg(from)) return std::nullopt;
    std::string tail(static_cast<std::size_t>(length - from), '\0');
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return std::nullopt;
    return tail;
}

}  // namespace

bool is_complete_jpeg(const std::string& path) {
    const auto tail = file_tail(path, 2);
    return tail && *tail == "\xFF\xD9";  // the end-of-image marker
}

bool is_complete_pdf(const std::string& path) {
    // "%%EOF" ends the file, perhaps followed by a line end.
    const auto tail = file_tail(path, 32);
    if (!tail) return false;
    const std::size_t end = tail->find_last_not_of("\r\n");
    return end != std::string::npos && end + 1 >= 5 && tail->compare(end + 1 - 5, 5, "%%EOF") == 0;
}

bool is_done(const JobRecord& record) {
    return record.status == "ok" && !record.jpg.empty() && !record.pdf.empty() &&
           is_complete_jpeg(record.jpg) && is_complete_pdf(record.pdf);
}

std::string failure_text(const JobOutcome& outcome) {
    if (outcome.signal != 0) return "ended by signal " + std::to_string(outcome.signal);
    if (outcome.failure && !outcome.failure->empty()) return *outcome.failure;
    // A job that sent no failure text: what it last said on standard error, or its status.
    std::string line = outcome.failure ? std::string() : last_nonempty_line(outcome.err);
    if (line.empty()) line = "exit status " + std::to_string(outcome.exit_code);
    return line;
}

}  // namespace batch
