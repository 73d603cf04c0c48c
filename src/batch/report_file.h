// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the batch runner: the report file that one run, and only one, writes.
#pragma once

#include <stdexcept>
#include <string>

namespace batch {

// A report that can't be opened, or that another run holds; what() says which.
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Opened (made when missing, its content kept) and locked exclusively while the object lives, so
// that two runs can't interleave their lines in one file; a second run is refused at once, and
// so is a report that is a symbolic link (nothing is written through it). Throws ReportError.
class ReportFile {
  public:
    explicit ReportFile(const std::string& path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Replaces the file with one that holds `text`, whole: written beside it under a hidden name,
    // locked, and renamed over it, so that a run that dies meanwhile leaves the report as it
    // was. False when that fails (the report is then as it was).
    bool start(const std::string& text);
    // Writes `text` at the end; false when that fails.
    bool append(const std::string& text);

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace batch
