// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers that several test programs share. Qt-free: the plain tests include it too.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

// The file's bytes, or "" when it can't be opened.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The text's lines without their '\n'; no empty last line for a final line break.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The local time as the output folders are named.
inline std::string stamp_at(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local));
}

// What the program writes on std::cout while one of these lives.
class ConsoleCapture {
  public:
    ConsoleCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    ~ConsoleCapture() { std::cout.rdbuf(old_); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    std::string text() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// A fresh folder under the system's temporary one (a unique name from mkdtemp), the working
// directory while the object lives. Afterwards the previous one is back and the folder is
// removed; write permission on it is given back first, as some tests take it away.
class ScopedWorkDir {
  public:
    explicit ScopedWorkDir(const std::string& prefix) : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        path_ = pattern;
        fs::current_path(path_);
    }
    ~ScopedWorkDir() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path previous_;
    fs::path path_;
};

}  // namespace test_support
