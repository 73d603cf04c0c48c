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
// that two runs can't interleave their lines in one file; a second run is refused at once.
// Throws ReportError.
class ReportFile {
  public:
    explicit ReportFile(const std::string& path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Empties the file and writes `text`; false when that fails.
    bool start(const std::string& text);
    // Writes `text` at the end; false when that fails.
    bool append(const std::string& text);

  private:
    int fd_ = -1;
};

}  // namespace batch
