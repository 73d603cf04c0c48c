// SPDX-License-Identifier: GPL-3.0-or-later
// The settings: named sections in file order, each an ordered list of keys with text values.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace config {

// A lookup of a missing section or key, or an assignment into a missing section.
// name() is the missing section's or key's name.
class ConfigMissing : public std::runtime_error {
  public:
    explicit ConfigMissing(std::string name);
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// The file could not be read, parsed or written; what() names the file.
class ConfigFileError : public std::runtime_error {
  public:
    explicit ConfigFileError(const std::string& what, bool file_changed = false)
        : std::runtime_error(what), file_changed_(file_changed) {}
    // A failed save that had already begun to rewrite the file in place: it may be incomplete.
    bool file_changed() const { return file_changed_; }

  private:
    bool file_changed_;
};

class ConfigStore {
  public:
    ConfigStore();
    ~ConfigStore();
    ConfigStore(ConfigStore&&) noexcept;
    ConfigStore& operator=(ConfigStore&&) noexcept;

    // Adds the file's sections and keys to the store, in file order.
    void load(const std::filesystem::path& file);
    void load_text(std::string_view text, std::string_view name = "config.txt");

    std::string get(std::string_view section, std::string_view key) const;
    // Replaces an existing key's value in place or adds the key at the end of its section.
    // A missing section throws ConfigMissing, and a value holding a line break or a NUL
    // ConfigFileError; either leaves the store unchanged.
    void set(std::string_view section, std::string_view key, std::string_view value);

    bool has_section(std::string_view section) const;
    bool has_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::pair<std::string, std::string>> keys(std::string_view section) const;

    // The file form. A store loaded from a text gives that text back with only the values that
    // changed rewritten (comments, blank lines, blanks around "=" and the line ends kept), keys set
    // since after their section's last entry and sections added since at the end; a store that was
    // never loaded is written by SimpleIni (comment lines kept, sections and keys in store order).
    std::string to_text() const;
    // Replaces `file` whole: writes a temporary file beside it and renames it over the old one,
    // so a failed save leaves the previous file as it was. A symbolic link is followed and kept;
    // a file the user may not write is refused; in a folder where no file can be made, and for a
    // file with hard links, the file is rewritten in place after room for the new text has been
    // reserved (a disk too full refuses the save unchanged; a later failure may leave it
    // incomplete: file_changed()). Throws ConfigFileError.
    void save(const std::filesystem::path& file) const;

  private:
    std::string merged_text() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace config
