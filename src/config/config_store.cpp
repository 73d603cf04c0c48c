// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_store.h"

#include <SimpleIni.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "atomic_file.h"

namespace config {

namespace fs = std::filesystem;

ConfigMissing::ConfigMissing(std::string name)
    : std::runtime_error("missing setting: " + name), name_(std::move(name)) {}

// SimpleIni keeps every section and key with a load order, so a save writes them in file order
// and a key first set by the program after its section's keys; comment lines travel with the
// entry that follows them.
struct ConfigStore::Impl {
    CSimpleIniCaseA ini{/*a_bIsUtf8=*/false, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false};
    // SimpleIni attaches a comment to the entry after it, so comments after the last entry
    // would be dropped; they are kept here and written at the end.
    std::string trailing_comments;
    // A file that began with a UTF-8 byte order mark (as Windows editors write it) is saved
    // with one again, so the editor keeps reading it as UTF-8.
    bool byte_order_mark = false;
    // A file whose lines end in CR LF (as Windows editors write them) is saved so again.
    bool crlf = false;
    // The text of the first load (without its byte order mark), the lines of which a save
    // keeps as the user wrote them where their values didn't change.
    std::optional<std::string> source;
    bool loaded = false;  // a text was loaded: a later one's text is no source of the file
};

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool is_comment(std::string_view line) {
    return !line.empty() && (line.front() == '#' || line.front() == ';');
}

// SimpleIni passes over a line it can't read; refusing it instead keeps a save from silently
// dropping what the user wrote. Returns the comment lines that follow the last entry.
std::string check_lines(std::string_view text, std::string_view name) {
    std::string trailing;
    bool seen_entry = false;  // comments before the first entry are SimpleIni's own to keep
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines end as SimpleIni ends them: at LF, CR LF or a lone CR.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;
        ++number;
        if (line.empty()) continue;
        // Only the file's start may hold a byte order mark (skipped before this check). One at
        // the start of a later line would be part of a key's name that a save could write at
        // the file's start, where the next load would take it for the mark.
        if (line.starts_with(utf8_bom)) {
            throw ConfigFileError(std::string(name) + ": line " + std::to_string(number) +
                                  ": a byte order mark (EF BB BF) where only the file's start may "
                                  "hold one");
        }
        if (is_comment(line)) {
            if (seen_entry) trailing.append(line).append("\n");
            continue;
        }
        seen_entry = true;
        trailing.clear();
        // A section line is "[NAME]" and nothing else: SimpleIni ends the name at the first
        // bracket and drops what follows it, and takes a line that opens a bracket but never
        // closes it as a section.
        const auto eq = line.find('=');
        const bool section = line.front() == '[' && line.find(']') == line.size() - 1 &&
                             !trimmed(line.substr(1, line.size() - 2)).empty();
        const bool key = line.front() != '[' && eq != std::string_view::npos && eq > 0;
        if (!section && !key) {
            throw ConfigFileError(std::string(name) + ": line " + std::to_string(number) +
                                  ": expected [SECTION], key = value or a comment");
        }
    }
    return trailing;
}

template <class List>
std::vector<std::string> in_load_order(List entries) {
    entries.sort(CSimpleIniCaseA::Entry::LoadOrder());
    std::vector<std::string> names;
    for (const auto& e : entries) names.emplace_back(e.pItem);
    return names;
}

}  // namespace

ConfigStore::ConfigStore() : impl_(std::make_unique<Impl>()) {}
ConfigStore::~ConfigStore() = default;
ConfigStore::ConfigStore(ConfigStore&&) noexcept = default;
ConfigStore& ConfigStore::operator=(ConfigStore&&) noexcept = default;

void ConfigStore::load(const fs::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        throw ConfigFileError(file.string() + ": cannot be read (it is a folder)");
    }
    std::string text;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw ConfigFileError(file.string() + ": cannot be read");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw ConfigFileError(file.string() + ": cannot be read");
    } catch (const std::ios_base::failure& e) {
        throw ConfigFileError(file.string() + ": cannot be read (" + e.code().message() + ")");
    }
    load_text(text, file.string());
}

void ConfigStore::load_text(std::string_view text, std::string_view name) {
    // The mark is no part of line 1; SimpleIni would skip it too, but the line check would not.
    const bool bom = text.starts_with(utf8_bom);
    if (bom) text.remove_prefix(utf8_bom.size());
    // SimpleIni would take a NUL as the end of the text and drop the rest without a word.
    if (text.find('\0') != std::string_view::npos) {
        throw ConfigFileError(std::string(name) + ": not a text file (it holds a NUL byte)");
    }
    std::string trailing = check_lines(text, name);
    if (impl_->ini.LoadData(text.data(), text.size()) < 0) {
        throw ConfigFileError(std::string(name) + ": cannot be parsed");
    }
    impl_->trailing_comments = std::move(trailing);
    // A lone CR ending a line is left to SimpleIni's own save.
    const bool lone_cr = std::string_view(text).find('\r') != std::string_view::npos && [&] {
        for (std::size_t i = text.find('\r'); i != std::string_view::npos;
             i = text.find('\r', i + 1)) {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return true;
        }
        return false;
    }();
    if (!impl_->loaded && !lone_cr && impl_->ini.GetSectionSize("") <= 0) {
        impl_->source = std::string(text);
    }
    impl_->loaded = true;
    impl_->byte_order_mark = impl_->byte_order_mark || bom;
    // The first line end tells how the file's lines end.
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) {
        impl_->crlf = text.substr(end, 2) == "\r\n";
    }
}

std::string ConfigStore::get(std::string_view section, std::string_view key) const {
    const std::string s(section), k(key);
    if (impl_->ini.GetSectionSize(s.c_str()) < 0) throw ConfigMissing(s);
    const char* value = impl_->ini.GetValue(s.c_str(), k.c_str(), nullptr);
    if (!value) throw ConfigMissing(k);
    return value;
}

void ConfigStore::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string s(section), k(key), v(value);
    if (impl_->ini.GetSectionSize(s.c_str()) < 0) throw ConfigMissing(s);
    // The file holds one value per line: a line break (CR too, for SimpleIni) would split it
    // and let it add keys or sections, and a NUL would cut it short without a word.
    const auto refused = v.find_first_of(std::string_view("\n\r\0", 3));
    if (refused != std::string::npos) {
        throw ConfigFileError("the value of " + k + " in [" + s + "] holds " +
                              (v[refused] == '\0' ? "a NUL character" : "a line break") +
                              ", which config.txt can't hold");
    }
    if (impl_->ini.SetValue(s.c_str(), k.c_str(), v.c_str()) < 0) {
        throw std::runtime_error("cannot set " + s + " " + k);
    }
}

bool ConfigStore::has_section(std::string_view section) const {
    return impl_->ini.GetSectionSize(std::string(section).c_str()) >= 0;
}

bool ConfigStore::has_key(std::string_view section, std::string_view key) const {
    return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
}

std::vector<std::string> ConfigStore::sections() const {
    CSimpleIniCaseA::TNamesDepend names;
    impl_->ini.GetAllSections(names);
    return in_load_order(names);
}

std::vector<std::pair<std::string, std::string>> ConfigStore::keys(std::string_view section) const {
    const std::string s(section);
    CSimpleIniCaseA::TNamesDepend names;
    impl_->ini.GetAllKeys(s.c_str(), names);
    std::vector<std::pair<std::string, std::string>> result;
    for (auto& k : in_load_order(names)) {
        std::string value = impl_->ini.GetValue(s.c_str(), k.c_str(), "");
        result.emplace_back(std::move(k), std::move(value));
    }
    return result;
}

// The first load's text with each value that changed since written into its own line (what
// precedes the value, blanks around "=" included, kept), keys set since added after their
// section's last entry and sections added since at the end. Comments, blank lines and the
// spelling of every unchanged line stay as they were.
std::string ConfigStore::merged_text() const {
    const std::string& source = *impl_->source;
    const std::string eol = impl_->crlf ? "\r\n" : "\n";
    struct Line {
        std::string text;  // without its line end
        bool ends = true;  // it had a line end
    };
    std::vector<Line> lines;
    for (std::size_t pos = 0; pos < source.size();) {
        std::size_t end = source.find('\n', pos);
        const bool ends = end != std::string::npos;
        if (!ends) end = source.size();
        std::string text = source.substr(pos, end - pos);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({std::move(text), ends});
        pos = end + 1;
    }

    std::set<std::string> seen_sections;
    std::set<std::pair<std::string, std::string>> seen_keys;
    // The place after each section's last entry (in its last part, when the file names it
    // twice), where keys set since go.
    std::map<std::string, std::size_t> section_ends;
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i].text);
        if (line.empty() || is_comment(line)) continue;
        if (line.front() == '[') {
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            seen_sections.insert(section);
            section_ends[section] = i + 1;
            continue;
        }
        const std::size_t eq = lines[i].text.find('=');
        const std::string key(trimmed(std::string_view(lines[i].text).substr(0, eq)));
        seen_keys.emplace(section, key);
        if (const auto at = section_ends.find(section); at != section_ends.end())
            at->second = i + 1;
        const char* now = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
        const std::string_view was = trimmed(std::string_view(lines[i].text).substr(eq + 1));
        if (now && was != now) {
            std::string& text = lines[i].text;
            const std::size_t value_at = text.find_first_not_of(" \t", eq + 1);
            text.resize(value_at == std::string::npos ? text.size() : value_at);
            if (value_at == std::string::npos && (text.empty() || text.back() == '=')) text += ' ';
            text += now;
        }
    }

    auto added_keys = [&](const std::string& name) {
        std::string text;
        for (const auto& [key, value] : keys(name)) {
            if (seen_keys.count({name, key}) != 0) continue;
            text.append(key).append(" = ").append(value).append(eol);
        }
        return text;
    };
    std::vector<std::string> insert_after(lines.size() + 1);
    for (const auto& [name, at] : section_ends) insert_after[at] += added_keys(name);

    std::string text(impl_->byte_order_mark ? utf8_bom : std::string_view());
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        if (!insert_after[i].empty() && !text.empty() && !text.ends_with('\n')) text += eol;
        text += insert_after[i];
        if (i == lines.size()) break;
        text += lines[i].text;
        if (lines[i].ends) text += eol;
    }
    for (const std::string& name : sections()) {
        if (name.empty() || seen_sections.count(name) != 0) continue;
        if (!text.empty() && !text.ends_with('\n')) text += eol;
        if (!text.empty()) text += eol;
        text.append("[").append(name).append("]").append(eol).append(added_keys(name));
    }
    return text;
}

std::string ConfigStore::to_text() const {
    if (impl_->source) return merged_text();
    std::string text(impl_->byte_order_mark ? utf8_bom : std::string_view());
    if (impl_->ini.Save(text) < 0) throw ConfigFileError("settings cannot be written as text");
    if (!impl_->trailing_comments.empty()) text += "\n" + impl_->trailing_comments;
    if (!impl_->crlf) return text;
    std::string crlf_text;
    crlf_text.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') crlf_text += '\r';
        crlf_text += c;
    }
    return crlf_text;
}

void ConfigStore::save(const fs::path& file) const {
    const std::string text = to_text();
    try {
        write_file_atomically(file, text);
    } catch (const PartialWriteError& e) {
        throw ConfigFileError(file.string() + ": cannot be saved (" + e.code().message() + ")",
                              /*file_changed=*/true);
    } catch (const std::system_error& e) {
        throw ConfigFileError(file.string() + ": cannot be saved (" + e.code().message() + ")");
    }
}

}  // namespace config
