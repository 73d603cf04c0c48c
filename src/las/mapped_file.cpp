// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "las.h"
#include "mapping_guard.h"
#include "sys_io.h"

namespace las {

namespace {

// MADV_POPULATE_READ (Linux 5.14), which older headers lack; older kernels refuse it harmlessly.
constexpr int kPopulateRead = 22;

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    // A FIFO or a device could feed bytes without end, and opening a FIFO waits for a writer:
    // only a file of known size is read. A socket can't be opened at all, hence the look
    // before; O_NONBLOCK covers a FIFO put in the file's place in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        throw LasError(name + ": not a regular file");
    sys::Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw LasError(name + ": can't be opened: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw LasError(name + ": can't be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw LasError(name + ": not a regular file");
    size_ = static_cast<std::size_t>(info.st_size);
    opened_size_ = static_cast<std::int64_t>(info.st_size);
    opened_mtime_ = {static_cast<std::int64_t>(info.st_mtim.tv_sec),
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    if (size_ == 0) {
        fd_ = file.release();
        return;
    }

    void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (map != MAP_FAILED) {
        // A mapping that can't be guarded is not kept: a file cut short under it would end the
        // process at the first page past the cut.
        guard_ = guard_mapping(map, size_);
        if (guard_ >= 0) {
            map_ = map;
            ::madvise(map_, size_, MADV_SEQUENTIAL);
            bytes_ = std::string_view(static_cast<const char*>(map_), size_);
            fd_ = file.release();
            return;
        }
        ::munmap(map, size_);
    }
    copy_.resize(size_);
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t n = sys::read_some(file.get(), copy_.data() + done, size_ - done);
        if (n < 0) throw LasError(name + ": can't be read: " + std::strerror(errno));
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    copy_.resize(done);
    bytes_ = copy_;
    fd_ = file.release();
}

MappedFile::~MappedFile() {
    if (map_ != nullptr) {
        unguard_mapping(guard_);
        ::munmap(map_, size_);
    }
    if (fd_ >= 0) ::close(fd_);
}

bool MappedFile::changed() const {
    if (mapping_cut(guard_)) return true;
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return true;
    const std::pair<std::int64_t, std::int64_t> mtime = {
        static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    return static_cast<std::int64_t>(info.st_size) != opened_size_ || mtime != opened_mtime_;
}

void MappedFile::hand_over(FileHold& hold) {
    if (map_ == nullptr || size_ < kHoldFrom) return;
    hold.release();
    // The guard stays with the mapping until the hold unmaps it.
    hold.map_ = std::exchange(map_, nullptr);
    hold.size_ = std::exchange(size_, 0);
    guard_ = -1;
    bytes_ = {};
}

FileHold::FileHold(FileHold&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FileHold& FileHold::operator=(FileHold&& other) noexcept {
    if (this != &other) {
        release();
        map_ = std::exchange(other.map_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

FileHold::~FileHold() {
    release();
}

void FileHold::release() {
    if (map_ == nullptr) return;
    unguard_mapping_at(map_);
    ::munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
}

FileHold::operator bool() const {
    return map_ != nullptr;
}

// The old way of putting a long file's unmapping off, kept until its last caller holds its files
// with a FileHold.
void MappedFile::copy(const char* at, char* buffer, std::size_t size) const {
    std::size_t done = 0;
    if (fd_ >= 0) {
        const auto offset = static_cast<off_t>(at - bytes_.data());
        while (done < size) {
            const ssize_t n =
                sys::pread_some(fd_, buffer + done, size - done, offset + static_cast<off_t>(done));
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    // A read that fails takes the bytes from the mapping itself.
    if (done < size) std::memcpy(buffer + done, at + done, size - done);
}

FileBlocks::FileBlocks(const std::filesystem::path& path) : name_(path.string()) {
    // A named pipe is refused before it is opened: opening it would wait for a writer (the
    // window lists headers as the user types), and would take the bytes meant for a later full
    // read. O_NONBLOCK covers a pipe put in the file's place in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        throw LasError(name_ + ": not a regular file");
    sys::Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw LasError(name_ + ": can't be opened: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw LasError(name_ + ": can't be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw LasError(name_ + ": not a regular file");
    fd_ = file.release();
}

FileBlocks::~FileBlocks() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileBlocks::read(std::string& out, std::size_t size) {
    const std::size_t old = out.size();
    out.resize(old + size);
    const ssize_t n = sys::read_some(fd_, out.data() + old, size);
    if (n < 0) {
        out.resize(old);
        throw LasError(name_ + ": can't be read: " + std::strerror(errno));
    }
    out.resize(old + static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
}

PageRelease::PageRelease(const char* begin, bool enabled)
    : page_(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE))),
      next_(enabled ? reinterpret_cast<std::uintptr_t>(begin) & ~(page_ - 1) : kOff) {
    if (next_ != kOff) populate();
}

void PageRelease::give_back(std::uintptr_t floor) {
    ::madvise(reinterpret_cast<void*>(next_), floor - next_, MADV_DONTNEED);
    next_ = floor;
    populate();
}

void PageRelease::populate() const {
    // One call maps the pages of the next step, where a fault for every few pages would.
    ::madvise(reinterpret_cast<void*>(next_), kStep, kPopulateRead);
}

}  // namespace las
