// SPDX-License-Identifier: GPL-3.0-or-later
// The result pipe's records: what a worker's job did, one line each, whatever bytes its paths and
// failure text hold.
#include <charconv>

#include "batch.h"

namespace batch {

namespace {

void append_escaped(std::string& line, const std::string& field) {
    line += '\t';
    for (const char c : field) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            default:
                line += c;
        }
    }
}

// The fields of a line after the exit status, each introduced by a tab; nothing when an escape
// is unknown or cut.
std::optional<std::vector<std::string>> unescaped_fields(std::string_view text) {
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (fields.empty()) {
            return std::nullopt;
        } else if (c != '\\') {
            fields.back() += c;
        } else if (++i < text.size() && (text[i] == '\\' || text[i] == 't' || text[i] == 'n')) {
            fields.back() += text[i] == 't' ? '\t' : text[i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

}  // namespace

std::string result_record(const JobResult& result) {
    std::string line = std::to_string(result.exit_code);
    for (const std::string* field : {&result.jpg, &result.pdf, &result.failure}) {
        append_escaped(line, *field);
    }
    return line;
}

std::optional<ReadRecord> read_result_record(std::string_view line) {
    ReadRecord record;
    const char* end = line.data() + line.size();
    const auto [rest, ec] = std::from_chars(line.data(), end, record.exit_code);
    if (ec != std::errc()) return std::nullopt;
    const std::string_view tail(rest, static_cast<std::size_t>(end - rest));
    if (tail.empty()) return record;
    const auto fields = unescaped_fields(tail);
    if (!fields || fields->size() != 3) return std::nullopt;
    record.result = JobResult{record.exit_code, (*fields)[0], (*fields)[1], (*fields)[2]};
    return record;
}

}  // namespace batch
