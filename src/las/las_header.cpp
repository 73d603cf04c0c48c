// SPDX-License-Identifier: GPL-3.0-or-later
// The header of a LAS file without its data: the file read in blocks up to the first row of the
// log's data section, and that much read as a whole file.
#include <algorithm>
#include <string>

#include "las_text.h"
#include "mapped_file.h"
#include "reader.h"

namespace las {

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
            // A line longer than a block is searched on from where the last block ended, not
            // from its start again: the time stays linear in the line's length.
            std::size_t eol = bytes.find_first_of("\r\n", std::max(scan_, searched_));
            if (eol == std::string_view::npos) {
                searched_ = bytes.size();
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
    std::size_t scan_;          // the first line not yet looked at
    std::size_t searched_ = 0;  // how far the bytes hold no line end past scan_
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
        if (options.header_limit != 0 && bytes.size() > options.header_limit) {
            throw LasError(path.string() + ": the header runs past " +
                           std::to_string(options.header_limit) + " bytes");
        }
    }
    return Reader(path.string(), options, true).read(bytes);
}

}  // namespace las
