// SPDX-License-Identifier: GPL-3.0-or-later
// A regular file's bytes mapped read-only into memory (internal to the module).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace las {

class FileHold;

// A file's bytes, mapped while the mapping can be guarded against the file being cut short
// (mapping_guard.h), else read into memory.
class MappedFile {
  public:
    // Throws LasError "PATH: ..." when the file can't be opened or isn't a regular file.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return bytes_; }
    // The bytes are the mapping itself (not a copy read into memory).
    bool mapped() const { return map_ != nullptr; }

    // Copies `size` bytes of the mapping from `at` into `buffer` through the file, which leaves the
    // mapping's pages untouched (the page cache serves the read and counts to no process).
    void copy(const char* at, char* buffer, std::size_t size) const;

    // True when the bytes may not be the file's as it was opened: the file was cut short under
    // the mapping (which then reads zeros past the cut), or its size or modification time is no
    // longer what it was at the open. One fstat; nothing is read.
    bool changed() const;

    // Moves the mapping of a file of kParallelBytes and more into `hold`, which then unmaps it;
    // `bytes()` is then no longer to be read. Does nothing for a shorter file or one read into
    // memory.
    void hand_over(FileHold& hold);

  private:
    int fd_ = -1;  // kept open for copy() and changed()
    void* map_ = nullptr;
    std::size_t size_ = 0;
    int guard_ = -1;  // the mapping's slot in the guard
    std::int64_t opened_size_ = 0;
    std::pair<std::int64_t, std::int64_t> opened_mtime_;  // seconds, nanoseconds
    std::string copy_;                                    // when the file can't be mapped
    std::string_view bytes_;
};

// Called, when set, by a read of a mapped file after its header is read and before its data is
// parsed. A seam for tests that change the file under a read; never set by the program.
inline void (*before_mapped_data)() = nullptr;

inline constexpr std::size_t kScanBlock = std::size_t{256} << 10;

// Calls look(block, size, at) on [begin, end) a block at a time, in order, until it returns
// false; `at` is where the block lies in the text. With `through`, the mapping that holds the
// text, the blocks are read through its file into a small buffer: a search or a count over a
// long text then leaves none of its pages resident, and a pass that gives pages back behind it
// (PageRelease) is the only one to touch them. Without, the text is looked at in place.
template <class Look>
void scan_blocks(const char* begin, const char* end, const MappedFile* through, Look&& look) {
    if (begin >= end) return;
    if (through == nullptr || !through->mapped()) {
        look(begin, static_cast<std::size_t>(end - begin), begin);
        return;
    }
    const std::unique_ptr<char[]> buffer(new char[kScanBlock]);
    for (const char* at = begin; at < end;) {
        const std::size_t size = std::min(kScanBlock, static_cast<std::size_t>(end - at));
        through->copy(at, buffer.get(), size);
        if (!look(static_cast<const char*>(buffer.get()), size, at)) return;
        at += size;
    }
}

// A regular file read from its start in blocks, for a reader that may stop early.
class FileBlocks {
  public:
    // Throws LasError "PATH: ..." as MappedFile does.
    explicit FileBlocks(const std::filesystem::path& path);
    ~FileBlocks();
    FileBlocks(const FileBlocks&) = delete;
    FileBlocks& operator=(const FileBlocks&) = delete;

    // Appends up to `size` further bytes to `out`; returns how many, 0 at the end of the file.
    std::size_t read(std::string& out, std::size_t size);

  private:
    std::string name_;
    int fd_ = -1;
};

// Gives back the pages of a read-only file mapping behind a pass over it, a step at a time, so
// that a long text is never resident whole: a page touched again reads again from the file.
// Does nothing unless `enabled`; never to be enabled over memory that isn't such a mapping.
class PageRelease {
  public:
    PageRelease(const char* begin, bool enabled);

    // Everything before `p` has been read.
    void behind(const char* p) {
        if (next_ == kOff) return;
        const std::uintptr_t floor = reinterpret_cast<std::uintptr_t>(p) & ~(page_ - 1);
        if (floor >= next_ + kStep) give_back(floor);
    }

  private:
    static constexpr std::uintptr_t kStep = std::uintptr_t{8} << 20;
    static constexpr std::uintptr_t kOff = std::numeric_limits<std::uintptr_t>::max();
    void give_back(std::uintptr_t floor);
    void populate() const;
    std::uintptr_t page_;
    std::uintptr_t next_;  // the first page not given back
};

// A text from this size up is given back behind the reader's passes; below, the pages stay until
// the file is closed: giving them back costs a second fault for each page, some per cent of a
// read, for memory that such a text hardly claims.
inline constexpr std::size_t kReleaseFrom = std::size_t{128} << 20;

// A mapping from this size up goes to a caller's FileHold: unmapping it takes milliseconds (some
// 4 ms for 58 MB), which a caller with other work to do can spend beside that work. A shorter
// one is unmapped with its read.
inline constexpr std::size_t kHoldFrom = std::size_t{4} << 20;

}  // namespace las
