// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a LAS read after the sections are found: the curve definition chosen, the data
// format, the curve list and the values.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "las_text.h"
#include "reader.h"
#include "reader_warnings.h"

namespace las {

namespace {

// Below this size a text is searched and counted as it comes; a survey would save little.
constexpr std::size_t kSurveyFrom = std::size_t{1} << 20;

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

LasLog Reader::read(std::string_view bytes, const MappedFile* file) {
    prepare(bytes, file);
    find_sections();
    check_sections();
    move_las12_well_values();
    const CurveSection& definition = choose_definition();
    choose_data_format();
    list_curves(definition);
    if (data_.found && !header_only_) read_values();
    return std::move(log_);
}

void Reader::prepare(std::string_view bytes, const MappedFile* file) {
    mapped_ = file != nullptr && file->mapped();
    // A long mapped text is searched and counted through the file, so that only the parse of its
    // data touches the mapping, and gives the pages back behind it.
    const bool long_mapped = mapped_ && !header_only_ && bytes.size() >= kReleaseFrom;
    std::size_t skip = 0;
    // Where its ~ and line ends lie, found in one pass over a long text: the section search and
    // the parse's row count then need no pass of their own.
    const bool survey_wanted = !header_only_ && bytes.size() >= kSurveyFrom;
    rewrote_ = prepare_text(bytes, rewritten_, skip, long_mapped ? file : nullptr,
                            survey_wanted ? &survey_ : nullptr);
    text_ = rewrote_ ? std::string_view(rewritten_) : bytes.substr(skip);
    through_ = long_mapped && !rewrote_ ? file : nullptr;
    if (std::all_of(text_.begin(), text_.end(), [](char c) { return is_blank(c) || c == '\n'; })) {
        fail("empty file");
    }
}

void Reader::check_sections() {
    if (further_data_ != 0) {
        warn("line " + std::to_string(further_data_line_) + ": " + std::to_string(further_data_) +
             (further_data_ == 1 ? " further log data section" : " further log data sections") +
             " passed over; only the first is read");
    }
    if (!any_section_) fail("not a LAS file: no line starts with ~ (no ~V, ~W, ~C or ~A section)");
    if (curve_sections_.empty()) {
        // A LAS 3.0 file of formation tops alone is no log, yet no broken file either.
        if (tops_ && !data_.found) {
            fail(
                "the file holds formation tops but no log curves: no ~C or ~Log_Definition "
                "section");
        }
        fail("no ~C section");
    }
    if (!data_.found && numbers_line_ != 0) {
        fail(numbers_line_, "a row of numbers in the ~" + numbers_section_ +
                                " section, and the file has no ~A section: data rows must "
                                "follow a ~A line");
    }
}

void Reader::move_las12_well_values() {
    if (log_.version() != "1.2") return;
    for (HeaderItem& item : log_.well_) {
        if (!is_fixed_well_item(item.mnemonic) && !item.description.empty()) {
            std::swap(item.value, item.description);
        }
    }
}

const Reader::CurveSection& Reader::choose_definition() const {
    if (!data_.reference.empty()) {
        for (const CurveSection& s : curve_sections_) {
            if (iequals(s.word, data_.reference)) return s;
        }
    }
    return curve_sections_.front();
}

void Reader::choose_data_format() {
    format_.wrapped = log_.wrapped();
    format_.null_value = log_.null_value();
    // A NULL without a value leaves -999.25, which the file's gaps may well be written as; the
    // reader says so rather than guess in silence.
    if (null_line_ != 0 && log_.well_item("NULL")->empty()) {
        warn("line " + std::to_string(null_line_) + ": NULL has no value; " +
             format_number(format_.null_value) + " is taken as the NULL value");
    }
    for (const HeaderItem& item : log_.version_items_) {
        if (!iequals(item.mnemonic, "DLM")) continue;
        dlm_declared_ = true;
        if (iequals(item.value, "COMMA")) {
            format_.comma = true;
        } else if (iequals(item.value, "TAB")) {
            // A file that declares TAB but lines its columns up with blanks reads as SPACE.
            format_.tab = data_.found && first_row_has_tab(data_.text);
        } else if (!iequals(item.value, "SPACE") && !item.value.empty()) {
            warn("DLM " + item.value + " is not SPACE, TAB or COMMA; the data is read as SPACE");
        }
        break;
    }
}

// The format for data of `curves` columns.
DataFormat Reader::format_for(std::size_t curves) const {
    DataFormat f = format_;
    f.curves = curves;
    // Values like "100.0, 0.63" read blank-separated would all be text, so missing.
    if (!dlm_declared_ && !f.wrapped && looks_comma_separated(data_.text, curves)) f.comma = true;
    return f;
}

// The items of the definition that are curves. Rule lines and rows of column titles in ~C are
// none, unless the data rows hold a value for each of them.
std::vector<std::size_t> Reader::curve_items(const CurveSection& d) {
    std::size_t doubtful = 0;
    for (const std::string& doubt : d.doubts) doubtful += !doubt.empty();
    const bool keep_doubtful =
        doubtful != 0 && data_.found && !format_.wrapped &&
        first_row_values(data_.text, format_for(d.items.size())) == d.items.size();
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        if (!d.doubts[i].empty()) {
            warn("line " + std::to_string(d.lines[i]) + ": \"" + shortened(d.texts[i]) + "\" in ~" +
                 d.word + " has " + d.doubts[i] +
                 (keep_doubtful ? "; kept as a curve, as the data rows hold a value for it"
                                : "; passed over as no curve definition"));
            if (!keep_doubtful) continue;
        }
        kept.push_back(i);
    }
    return kept;
}

void Reader::list_curves(const CurveSection& definition) {
    const std::vector<std::size_t> kept = curve_items(definition);
    std::vector<std::size_t> curve_lines;
    for (std::size_t i : kept) {
        const HeaderItem& item = definition.items[i];
        log_.curves_.push_back(
            {item.mnemonic.empty() ? "UNKNOWN" : item.mnemonic, item.unit, item.description, {}});
        curve_lines.push_back(definition.lines[i]);
    }
    if (data_.found) {
        const std::string order = column_order_warning(data_.line, data_.names, log_.curves_);
        if (!order.empty()) warn(order);
    }
    make_unique(log_.curves_);
    for (std::size_t c = 0; c < kept.size(); ++c) {
        if (!definition.items[kept[c]].mnemonic.empty()) continue;
        warn("line " + std::to_string(curve_lines[c]) + ": a curve without a mnemonic is named " +
             log_.curves_[c].mnemonic);
    }
}

void Reader::read_values() {
    DataFormat format = format_for(log_.curves_.size());
    format.release_parsed = mapped_ && !rewrote_;
    format.file = through_;
    if (survey_.lines_complete) format.survey = &survey_;
    if (options_.keep) {
        format.keep.resize(log_.curves_.size());
        for (std::size_t c = 0; c < log_.curves_.size(); ++c)
            format.keep[c] = options_.keep->count(log_.curves_[c].mnemonic) != 0;
    }
    DataNotes notes;
    std::vector<std::vector<double>> columns;
    if (mapped_ && before_mapped_data != nullptr) before_mapped_data();
    try {
        columns = parse_data(data_.text, data_.first_line, format, notes);
    } catch (const LasError& e) {
        // TAB files that read as SPACE before TAB fields were honoured still read so.
        if (!format.tab) fail(e.what());
        DataFormat blanks = format;
        blanks.tab = false;
        try {
            columns = parse_data(data_.text, data_.first_line, blanks, notes);
        } catch (const LasError&) {
            fail(e.what());
        }
    }
    for (const std::string& w : data_warnings(notes, log_.curves_, format.null_value)) warn(w);
    log_.rows_ = notes.rows;
    for (std::size_t c = 0; c < columns.size(); ++c) log_.curves_[c].values = std::move(columns[c]);
}

LasLog read_las(const std::filesystem::path& path, const ReadOptions& options) {
    if (options.hold != nullptr) options.hold->release();
    MappedFile file(path);
    const std::string name = path.string();
    // Bytes of a file that changed meanwhile are no log, whether they parse or not: a file cut
    // short reads zeros past the cut, and pages given back behind the parse read again from the
    // file as it is now.
    const auto refuse_if_changed = [&] {
        if (file.changed()) {
            throw LasError(name +
                           ": the file changed while it was read; read it again when it is "
                           "complete");
        }
    };
    LasLog log;
    try {
        log = Reader(name, options).read(file.bytes(), &file);
    } catch (...) {
        refuse_if_changed();
        throw;
    }
    refuse_if_changed();
    if (options.hold != nullptr) file.hand_over(*options.hold);
    return log;
}

LasLog parse_las(std::string_view text, std::string_view name, const ReadOptions& options) {
    return Reader(name, options).read(text);
}

}  // namespace las
