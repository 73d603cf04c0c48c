// The LAS reader: finds the sections by the letter after ~ (LAS 3.0 data sets by name), reads the
// header lines, picks the log's curve definition and hands its data section to parse_data.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "data_section.h"
#include "header_line.h"
#include "las.h"
#include "las_text.h"
#include "mapped_file.h"
#include "reader_warnings.h"

namespace las {

namespace {

// Real logs declare at most a few thousand curves; this bounds what a corrupt header can cost.
constexpr std::size_t kMaxHeaderItems = 100000;
constexpr std::size_t kMaxCurveSections = 1000;
// Below this size a text is searched and counted as it comes; a survey would save little.
constexpr std::size_t kSurveyFrom = std::size_t{1} << 20;

enum class SectionKind {
    version,
    well,
    curve,
    parameter,
    other,
    data,
    other_definition,
    other_data,
    unknown
};

struct SectionLine {
    SectionKind kind = SectionKind::unknown;
    std::string word;       // "Curve", "Log_Definition[1]", "A"
    std::string reference;  // what follows '|': the definition a LAS 3.0 data set uses
    std::string data_set;   // the NAME of a LAS 3.0 data set other than the log's ("Tops")
};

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

bool is_fixed_well_item(std::string_view mnemonic) {
    return iequals(mnemonic, "STRT") || iequals(mnemonic, "STOP") || iequals(mnemonic, "STEP") ||
           iequals(mnemonic, "NULL");
}

// A text quoted in a warning, cut to a readable length.
std::string shortened(const std::string& text) {
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// SFLU, SFLU -> SFLU:1, SFLU:2, skipping a suffix that another curve already holds.
void make_unique(std::vector<Curve>& curves) {
    std::unordered_set<std::string> taken;
    std::unordered_set<std::string> repeated;
    {
        std::unordered_set<std::string> seen;
        for (const Curve& c : curves) {
            if (!seen.insert(c.mnemonic).second) repeated.insert(c.mnemonic);
        }
        taken = std::move(seen);
    }
    if (repeated.empty()) return;
    std::unordered_map<std::string, std::size_t> next;
    for (Curve& c : curves) {
        if (repeated.count(c.mnemonic) == 0) continue;
        std::size_t& n = next[c.mnemonic];
        std::string name;
        do {
            name = c.mnemonic + ":" + std::to_string(++n);
        } while (taken.count(name) != 0);
        taken.insert(name);
        c.mnemonic = std::move(name);
    }
}

}  // namespace

class Reader {
  public:
    Reader(std::string_view name, const ReadOptions& options, bool header_only = false)
        : name_(name), options_(options), header_only_(header_only) {}

    // `file`: the mapped file whose bytes these are, whose pages may be given back.
    LasLog read(std::string_view bytes, const MappedFile* file = nullptr);

  private:
    [[noreturn]] void fail(const std::string& what) const { throw LasError(name_ + ": " + what); }
    [[noreturn]] void fail(std::size_t line, const std::string& what) const {
        fail("line " + std::to_string(line) + ": " + what);
    }
    void warn(const std::string& what) const {
        if (options_.warnings != nullptr) options_.warnings->push_back(name_ + ": " + what);
    }
    void add_item(std::vector<HeaderItem>& items, std::string_view line, std::size_t line_number,
                  std::string_view section) const {
        if (items.size() >= kMaxHeaderItems) {
            fail(line_number, "more than " + std::to_string(kMaxHeaderItems) + " lines in the ~" +
                                  std::string(section) + " section");
        }
        items.push_back(parse_header_line(to_utf8(line)));
    }

    std::string name_;
    const ReadOptions& options_;
    bool header_only_;  // the text ends with the data's first row: read no values
};

LasLog Reader::read(std::string_view bytes, const MappedFile* file) {
    const bool mapped = file != nullptr && file->mapped();
    // A long mapped text is searched and counted through the file, so that only the parse of its
    // data touches the mapping, and gives the pages back behind it.
    const bool long_mapped = mapped && !header_only_ && bytes.size() >= kReleaseFrom;
    std::string rewritten;
    std::size_t skip = 0;
    // Where its ~ and line ends lie, found in one pass over a long text: the section search and
    // the parse's row count then need no pass of their own.
    const bool survey_wanted = !header_only_ && bytes.size() >= kSurveyFrom;
    TextSurvey survey;
    const bool rewrote = prepare_text(bytes, rewritten, skip, long_mapped ? file : nullptr,
                                      survey_wanted ? &survey : nullptr);
    const std::string_view text = rewrote ? std::string_view(rewritten) : bytes.substr(skip);
    const MappedFile* through = long_mapped && !rewrote ? file : nullptr;
    if (std::all_of(text.begin(), text.end(), [](char c) { return is_blank(c) || c == '\n'; })) {
        fail("empty file");
    }

    struct CurveSection {
        std::string word;
        std::vector<HeaderItem> items;
        std::vector<std::size_t> lines;   // each item's line in the file
        std::vector<std::string> doubts;  // why an item may be no definition, or empty
        std::vector<std::string> texts;   // each item's line as written
    };
    struct DataSection {
        std::string_view text;
        std::size_t first_line = 0;
        std::string reference;
        bool found = false;
        std::size_t line = 0;            // the ~A line
        std::vector<std::string> names;  // the column names written on the ~A line
    };

    LasLog log;
    std::vector<CurveSection> curve_sections;
    DataSection data;
    SectionKind current = SectionKind::unknown;
    std::string current_word;
    std::string current_set;
    bool any_section = false;
    std::size_t further_data = 0;  // log data sections after the first, passed over
    std::size_t further_data_line = 0;
    std::size_t numbers_line = 0;  // the first row of numbers in a header section
    std::string numbers_section;

    // The data set of a name (letter case aside), made on first sight.
    const auto data_set = [&log](const std::string& name) -> DataSet& {
        for (DataSet& set : log.data_sets_) {
            if (iequals(set.name, name)) return set;
        }
        log.data_sets_.push_back({name, {}, {}});
        return log.data_sets_.back();
    };

    std::size_t pos = 0;
    std::size_t line = 1;
    while (pos < text.size()) {
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        const std::size_t eol =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        const std::string_view raw = text.substr(pos, eol - pos);
        const std::string_view content = trim(raw);
        const std::size_t this_line = line;
        pos = eol + 1;
        ++line;
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '~') {
            any_section = true;
            const SectionLine section = classify(content);
            current = section.kind;
            current_word = section.word;
            current_set = section.data_set;
            if (current == SectionKind::curve) {
                if (curve_sections.size() == kMaxCurveSections) {
                    fail(this_line, "more than " + std::to_string(kMaxCurveSections) +
                                        " curve definition sections");
                }
                curve_sections.push_back({section.word, {}, {}, {}, {}});
            } else if (current == SectionKind::data || current == SectionKind::other_data) {
                // Data runs to the next ~ line; it is found by a fast search, not line by line.
                const std::size_t begin = std::min(pos, text.size());
                const std::size_t end = next_section_start(text, begin, through, survey);
                const std::string_view body = text.substr(begin, end - begin);
                if (current == SectionKind::data && !data.found) {
                    data = {body, line,      section.reference,
                            true, this_line, data_line_names(content)};
                } else if (current == SectionKind::data && further_data++ == 0) {
                    further_data_line = this_line;
                } else if (current == SectionKind::other_data && !header_only_) {
                    // Such data sets (tops, perforations) are a few lines: kept as written.
                    DataSet& set = data_set(current_set);
                    std::size_t row_line = line;
                    for (std::size_t at = 0; at < body.size(); ++row_line) {
                        std::size_t eol = body.find('\n', at);
                        if (eol == std::string_view::npos) eol = body.size();
                        const std::string_view row = trim(body.substr(at, eol - at));
                        if (!row.empty() && row.front() != '#') {
                            set.rows.push_back({row_line, to_utf8(row)});
                        }
                        at = eol + 1;
                    }
                }
                // Only a section that follows needs the line count (for its messages).
                if (end < text.size()) {
                    line += count_line_ends(body.data(), body.data() + body.size(), through,
                                            survey.lines_complete ? &survey : nullptr);
                }
                pos = end;
                current = SectionKind::unknown;
            }
            continue;
        }
        const bool header = current == SectionKind::version || current == SectionKind::well ||
                            current == SectionKind::curve || current == SectionKind::parameter;
        if (header && numbers_line == 0 && is_row_of_numbers(content)) {
            numbers_line = this_line;
            numbers_section = current_word;
        }
        switch (current) {
            case SectionKind::version:
                add_item(log.version_items_, content, this_line, current_word);
                break;
            case SectionKind::well:
                add_item(log.well_, content, this_line, current_word);
                break;
            case SectionKind::curve: {
                CurveSection& section = curve_sections.back();
                add_item(section.items, content, this_line, current_word);
                section.lines.push_back(this_line);
                section.doubts.push_back(curve_line_doubt(content));
                section.texts.push_back(section.doubts.back().empty() ? std::string()
                                                                      : to_utf8(content));
                break;
            }
            case SectionKind::parameter:
                add_item(log.parameters_, content, this_line, current_word);
                break;
            case SectionKind::other_definition:
                add_item(data_set(current_set).definition, content, this_line, current_word);
                break;
            case SectionKind::other: {
                std::string_view kept = raw;
                while (!kept.empty() && is_blank(kept.back())) kept.remove_suffix(1);
                if (!log.other_.empty()) log.other_ += '\n';
                log.other_ += to_utf8(kept);
                break;
            }
            default:
                break;  // other LAS 3.0 sections, text before the first section
        }
    }

    if (further_data != 0) {
        warn("line " + std::to_string(further_data_line) + ": " + std::to_string(further_data) +
             (further_data == 1 ? " further log data section" : " further log data sections") +
             " passed over; only the first is read");
    }
    if (!any_section) fail("not a LAS file: no line starts with ~ (no ~V, ~W, ~C or ~A section)");

    // LAS 1.2 puts a ~W item's value after the colon ("COMP.  COMPANY: ANY OIL CO").
    if (log.version() == "1.2") {
        for (HeaderItem& item : log.well_) {
            if (!is_fixed_well_item(item.mnemonic) && !item.description.empty()) {
                std::swap(item.value, item.description);
            }
        }
    }

    if (curve_sections.empty()) fail("no ~C section");
    if (!data.found && numbers_line != 0) {
        fail(numbers_line, "a row of numbers in the ~" + numbers_section +
                               " section, and the file has no ~A section: data rows must "
                               "follow a ~A line");
    }
    const CurveSection* definition = &curve_sections.front();
    if (!data.reference.empty()) {
        for (const CurveSection& s : curve_sections) {
            if (iequals(s.word, data.reference)) {
                definition = &s;
                break;
            }
        }
    }

    DataFormat format;
    format.wrapped = log.wrapped();
    format.null_value = log.null_value();
    bool declared = false;
    for (const HeaderItem& item : log.version_items_) {
        if (!iequals(item.mnemonic, "DLM")) continue;
        declared = true;
        if (iequals(item.value, "COMMA")) {
            format.comma = true;
        } else if (iequals(item.value, "TAB")) {
            // A file that declares TAB but lines its columns up with blanks reads as SPACE.
            format.tab = data.found && first_row_has_tab(data.text);
        } else if (!iequals(item.value, "SPACE") && !item.value.empty()) {
            warn("DLM " + item.value + " is not SPACE, TAB or COMMA; the data is read as SPACE");
        }
        break;
    }
    auto format_for = [&](std::size_t curves) {
        DataFormat f = format;
        f.curves = curves;
        // Values like "100.0, 0.63" read blank-separated would all be text, so missing.
        if (!declared && !f.wrapped && looks_comma_separated(data.text, curves)) f.comma = true;
        return f;
    };

    // Rule lines and rows of column titles in ~C are no curves, unless the data rows hold a
    // value for each of them.
    std::vector<std::size_t> kept;
    {
        const CurveSection& d = *definition;
        std::size_t doubtful = 0;
        for (const std::string& doubt : d.doubts) doubtful += !doubt.empty();
        const bool keep_doubtful =
            doubtful != 0 && data.found && !format.wrapped &&
            first_row_values(data.text, format_for(d.items.size())) == d.items.size();
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            if (!d.doubts[i].empty()) {
                warn("line " + std::to_string(d.lines[i]) + ": \"" + shortened(d.texts[i]) +
                     "\" in ~" + d.word + " has " + d.doubts[i] +
                     (keep_doubtful ? "; kept as a curve, as the data rows hold a value for it"
                                    : "; passed over as no curve definition"));
                if (!keep_doubtful) continue;
            }
            kept.push_back(i);
        }
    }
    std::vector<std::size_t> curve_lines;
    for (std::size_t i : kept) {
        const HeaderItem& item = definition->items[i];
        log.curves_.push_back(
            {item.mnemonic.empty() ? "UNKNOWN" : item.mnemonic, item.unit, item.description, {}});
        curve_lines.push_back(definition->lines[i]);
    }
    if (data.found) {
        const std::string order = column_order_warning(data.line, data.names, log.curves_);
        if (!order.empty()) warn(order);
    }
    make_unique(log.curves_);
    for (std::size_t c = 0; c < kept.size(); ++c) {
        if (!definition->items[kept[c]].mnemonic.empty()) continue;
        warn("line " + std::to_string(curve_lines[c]) + ": a curve without a mnemonic is named " +
             log.curves_[c].mnemonic);
    }

    if (data.found && !header_only_) {
        format = format_for(log.curves_.size());
        format.release_parsed = mapped && !rewrote;
        format.file = through;
        if (survey.lines_complete) format.survey = &survey;
        if (options_.keep) {
            format.keep.resize(log.curves_.size());
            for (std::size_t c = 0; c < log.curves_.size(); ++c)
                format.keep[c] = options_.keep->count(log.curves_[c].mnemonic) != 0;
        }
        DataNotes notes;
        std::vector<std::vector<double>> columns;
        try {
            columns = parse_data(data.text, data.first_line, format, notes);
        } catch (const LasError& e) {
            // TAB files that read as SPACE before TAB fields were honoured still read so.
            if (!format.tab) fail(e.what());
            DataFormat blanks = format;
            blanks.tab = false;
            try {
                columns = parse_data(data.text, data.first_line, blanks, notes);
            } catch (const LasError&) {
                fail(e.what());
            }
        }
        for (const std::string& w : data_warnings(notes, log.curves_, format.null_value)) warn(w);
        log.rows_ = notes.rows;
        for (std::size_t c = 0; c < columns.size(); ++c)
            log.curves_[c].values = std::move(columns[c]);
    }
    return log;
}

LasLog read_las(const std::filesystem::path& path, const ReadOptions& options) {
    const MappedFile file(path);
    return Reader(path.string(), options).read(file.bytes(), &file);
}

namespace {

// Where a header-only read cuts the file: after the first row of the log's data section (some
// header rules look at it), or before the section line that follows an empty data section.
// Lone CRs count as line ends, as the reader takes them.
class HeaderEnd {
  public:
    explicit HeaderEnd(std::size_t scan) : scan_(scan) {}

    // The cut in `bytes`, or npos when the complete lines so far don't show it.
    std::size_t find(std::string_view bytes, bool at_end) {
        while (scan_ < bytes.size()) {
            std::size_t eol = bytes.find_first_of("\r\n", scan_);
            if (eol == std::string_view::npos) {
                if (!at_end) return std::string_view::npos;
                eol = bytes.size();
            }
            const std::size_t start = scan_;
            const std::string_view content = trim(bytes.substr(start, eol - start));
            scan_ = eol + 1;
            if (content.empty() || content.front() == '#') continue;
            if (in_data_) return content.front() == '~' ? start : eol;
            in_data_ = content.front() == '~' && classify(content).kind == SectionKind::data;
        }
        return at_end ? bytes.size() : std::string_view::npos;
    }

  private:
    std::size_t scan_;  // the first line not yet looked at
    bool in_data_ = false;
};

bool looks_utf16(std::string_view b) {
    if (b.size() < 2) return false;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    return (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
           (b[1] == '\0' && b[0] != '\0') || (b[0] == '\0' && b[1] != '\0');
}

}  // namespace

LasLog read_las_header(const std::filesystem::path& path, const ReadOptions& options) {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    FileBlocks file(path);
    std::string bytes;
    HeaderEnd header_end(0);
    bool first = true;
    bool utf16 = false;
    for (;;) {
        const bool at_end = file.read(bytes, kBlock) == 0;
        if (first) {
            first = false;
            // UTF-16 is searched for its data line only once converted: such a file is read
            // whole (they are rare, and small).
            utf16 = looks_utf16(bytes);
            if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
                header_end = HeaderEnd(3);
        }
        if (!utf16) {
            const std::size_t cut = header_end.find(bytes, at_end);
            if (cut != std::string::npos) {
                bytes.resize(cut);
                break;
            }
        }
        if (at_end) break;
    }
    return Reader(path.string(), options, true).read(bytes);
}

LasLog parse_las(std::string_view text, std::string_view name, const ReadOptions& options) {
    return Reader(name, options).read(text);
}

}  // namespace las
