// SPDX-License-Identifier: GPL-3.0-or-later
// The first step of a LAS read: the sections found line by line (a data section by a fast search
// for the next ~ line), their header lines read into the log.
#include <algorithm>
#include <cstring>

#include "header_line.h"
#include "las_text.h"
#include "reader.h"

namespace las {

namespace {

// Real logs declare at most a few thousand curves; this bounds what a corrupt header can cost.
constexpr std::size_t kMaxHeaderItems = 100000;
constexpr std::size_t kMaxCurveSections = 1000;

// Start of the first line at or after `from` whose first non-blank character is ~. `survey`:
// where every ~ of `text` lies, when known; else `text` is searched, through its file when
// `through` is the mapping that holds it (see scan_blocks).
std::size_t next_section_start(std::string_view text, std::size_t from, const MappedFile* through,
                               const TextSurvey& survey) {
    if (from >= text.size()) return text.size();
    std::size_t bound = from;  // blanks before a ~ are walked back no further
    // The start of the line that the ~ at `tilde` opens; npos when it opens none.
    const auto line_start = [&](std::size_t tilde) {
        std::size_t start = tilde;
        while (start > bound && is_blank(text[start - 1])) --start;
        if (start == 0 || text[start - 1] == '\n') return start;
        bound = tilde + 1;
        return std::string_view::npos;
    };
    if (survey.tildes_complete) {
        for (auto t = std::lower_bound(survey.tildes.begin(), survey.tildes.end(), from);
             t != survey.tildes.end(); ++t) {
            const std::size_t start = line_start(*t);
            if (start != std::string_view::npos) return start;
        }
        return text.size();
    }
    std::size_t found = text.size();
    scan_blocks(text.data() + from, text.data() + text.size(), through,
                [&](const char* block, std::size_t size, const char* at) {
                    for (const char* p = block; p < block + size;) {
                        const void* hit =
                            std::memchr(p, '~', static_cast<std::size_t>(block + size - p));
                        if (hit == nullptr) return true;
                        const auto tilde = static_cast<std::size_t>(
                            at + (static_cast<const char*>(hit) - block) - text.data());
                        const std::size_t start = line_start(tilde);
                        if (start != std::string_view::npos) {
                            found = start;
                            return false;
                        }
                        p = static_cast<const char*>(hit) + 1;
                    }
                    return true;
                });
    return found;
}

}  // namespace

SectionLine classify(std::string_view line) {
    SectionLine section;
    std::string_view name = line.substr(1);  // after the ~
    const std::size_t bar = name.find('|');
    if (bar != std::string_view::npos) {
        std::string_view reference = trim(name.substr(bar + 1));
        std::size_t end = 0;
        while (end < reference.size() && !is_blank(reference[end])) ++end;
        section.reference = reference.substr(0, end);
        name = name.substr(0, bar);
    }
    name = trim(name);
    std::size_t end = 0;
    while (end < name.size() && !is_blank(name[end])) ++end;
    section.word = name.substr(0, end);
    std::string_view base = section.word;
    base = base.substr(0, base.find('['));

    // LAS 3.0 data sets are named NAME_Definition / NAME_Data / NAME_Parameter; only the log's
    // own ("Log_...") matter here. "~Core_Data" must not pass for a ~C section.
    const std::size_t underscore = base.rfind('_');
    if (underscore != std::string_view::npos) {
        const std::string_view prefix = base.substr(0, underscore);
        const std::string_view suffix = base.substr(underscore);
        const bool log = iequals(prefix, "Log");
        if (!log) section.data_set = prefix;
        if (iequals(suffix, "_Definition")) {
            section.kind = log ? SectionKind::curve : SectionKind::other_definition;
            return section;
        }
        if (iequals(suffix, "_Data")) {
            section.kind = log ? SectionKind::data : SectionKind::other_data;
            return section;
        }
        if (iequals(suffix, "_Parameter")) {
            section.kind = log ? SectionKind::parameter : SectionKind::unknown;
            return section;
        }
    }
    if (base.empty()) return section;
    switch (base[0]) {
        case 'V':
        case 'v':
            section.kind = SectionKind::version;
            break;
        case 'W':
        case 'w':
            section.kind = SectionKind::well;
            break;
        case 'C':
        case 'c':
            section.kind = SectionKind::curve;
            break;
        case 'P':
        case 'p':
            section.kind = SectionKind::parameter;
            break;
        case 'O':
        case 'o':
            section.kind = SectionKind::other;
            break;
        case 'A':
        case 'a':
            section.kind = SectionKind::data;
            break;
        default:
            break;
    }
    return section;
}

void Reader::add_item(std::vector<HeaderItem>& items, std::string_view line,
                      std::size_t line_number, std::string_view section) const {
    if (items.size() >= kMaxHeaderItems) {
        fail(line_number, "more than " + std::to_string(kMaxHeaderItems) + " lines in the ~" +
                              std::string(section) + " section");
    }
    items.push_back(parse_header_line(to_utf8(line)));
}

// The data set of a name (letter case aside), made on first sight.
DataSet& Reader::data_set(const std::string& name) {
    for (DataSet& set : log_.data_sets_) {
        if (iequals(set.name, name)) return set;
    }
    log_.data_sets_.push_back({name, {}, {}});
    return log_.data_sets_.back();
}

void Reader::find_sections() {
    std::size_t pos = 0;
    std::size_t line = 1;
    while (pos < text_.size()) {
        const void* nl = std::memchr(text_.data() + pos, '\n', text_.size() - pos);
        const std::size_t eol =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text_.data())
               : text_.size();
        const std::string_view raw = text_.substr(pos, eol - pos);
        const std::string_view content = trim(raw);
        const std::size_t this_line = line;
        pos = eol + 1;
        ++line;
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '~') {
            open_section(content, this_line, pos, line);
        } else {
            take_header_line(raw, content, this_line);
        }
    }
}

// A section line. A data section is passed over whole, `pos` and `line` moved behind it.
void Reader::open_section(std::string_view content, std::size_t line_number, std::size_t& pos,
                          std::size_t& line) {
    any_section_ = true;
    const SectionLine section = classify(content);
    current_ = section.kind;
    current_word_ = section.word;
    current_set_ = section.data_set;
    if (iequals(section.data_set, "Tops")) tops_ = true;
    if (current_ == SectionKind::curve) {
        if (curve_sections_.size() == kMaxCurveSections) {
            fail(line_number,
                 "more than " + std::to_string(kMaxCurveSections) + " curve definition sections");
        }
        curve_sections_.push_back({section.word, {}, {}, {}, {}});
        return;
    }
    if (current_ != SectionKind::data && current_ != SectionKind::other_data) return;
    // Data runs to the next ~ line; it is found by a fast search, not line by line.
    const std::size_t begin = std::min(pos, text_.size());
    const std::size_t end = next_section_start(text_, begin, through_, survey_);
    const std::string_view body = text_.substr(begin, end - begin);
    if (current_ == SectionKind::data && !data_.found) {
        data_ = {body, line, section.reference, true, line_number, data_line_names(content)};
    } else if (current_ == SectionKind::data && further_data_++ == 0) {
        further_data_line_ = line_number;
    } else if (current_ == SectionKind::other_data && !header_only_) {
        // Such data sets (tops, perforations) are a few lines: kept as written.
        DataSet& set = data_set(current_set_);
        std::size_t row_line = line;
        for (std::size_t at = 0; at < body.size(); ++row_line) {
            std::size_t eol = body.find('\n', at);
            if (eol == std::string_view::npos) eol = body.size();
            const std::string_view row = trim(body.substr(at, eol - at));
            if (!row.empty() && row.front() != '#') set.rows.push_back({row_line, to_utf8(row)});
            at = eol + 1;
        }
    }
    // Only a section that follows needs the line count (for its messages).
    if (end < text_.size()) {
        line += count_line_ends(body.data(), body.data() + body.size(), through_,
                                survey_.lines_complete ? &survey_ : nullptr);
    }
    pos = end;
    current_ = SectionKind::unknown;
}

// A line of the section last opened, other than a section line.
void Reader::take_header_line(std::string_view raw, std::string_view content,
                              std::size_t line_number) {
    const bool header = current_ == SectionKind::version || current_ == SectionKind::well ||
                        current_ == SectionKind::curve || current_ == SectionKind::parameter;
    if (header && numbers_line_ == 0 && is_row_of_numbers(content)) {
        numbers_line_ = line_number;
        numbers_section_ = current_word_;
    }
    switch (current_) {
        case SectionKind::version:
            add_item(log_.version_items_, content, line_number, current_word_);
            break;
        case SectionKind::well:
            add_item(log_.well_, content, line_number, current_word_);
            // The first NULL is the one the log takes.
            if (null_line_ == 0 && log_.well_.back().mnemonic == "NULL") null_line_ = line_number;
            break;
        case SectionKind::curve: {
            CurveSection& section = curve_sections_.back();
            add_item(section.items, content, line_number, current_word_);
            section.lines.push_back(line_number);
            section.doubts.push_back(curve_line_doubt(content));
            section.texts.push_back(section.doubts.back().empty() ? std::string()
                                                                  : to_utf8(content));
            break;
        }
        case SectionKind::parameter:
            add_item(log_.parameters_, content, line_number, current_word_);
            break;
        case SectionKind::other_definition:
            add_item(data_set(current_set_).definition, content, line_number, current_word_);
            break;
        case SectionKind::other: {
            std::string_view kept = raw;
            while (!kept.empty() && is_blank(kept.back())) kept.remove_suffix(1);
            if (!log_.other_.empty()) log_.other_ += '\n';
            log_.other_ += to_utf8(kept);
            break;
        }
        default:
            break;  // other LAS 3.0 sections, text before the first section
    }
}

}  // namespace las
