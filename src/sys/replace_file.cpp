// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "sys_io.h"

namespace sys {

namespace {

// Writes files so that a target is replaced whole or left as it was, and creates new ones without
// touching what is already there. replace_file takes a PartFile through write, an optional flush,
// close and rename_over, in that order, and leaves the removal of a failed part to its destructor;
// create_fresh opens its path directly and removes it itself. Both send their bytes through
// write_whole. The two test hooks are statics shared by the whole process and set without a lock,
// so they have to be in place before other threads write.
WriteFault& fault_hook() {
    static WriteFault hook;
    return hook;
}

RawWrite& raw_write() {
    static RawWrite write;
    return write;
}

// A fresh name for each try: the process, a counter and the clock.
std::string random_part() {
    static unsigned counter = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char text[48];
    // The counter tells apart two calls within one clock tick, and the mask keeps the clock's low
    // 24 bits. At most 8 + 8 + 6 hex digits, well within the buffer.
    std::snprintf(text, sizeof text, "%x%x%llx", static_cast<unsigned>(::getpid()), ++counter,
                  static_cast<unsigned long long>(ticks) & 0xffffffULL);
    return text;
}

int write_through_hook(int fd, std::string_view bytes) {
    if (!raw_write()) return write_all(fd, bytes);
    std::size_t done = 0;
    // Ten bytes taken as 4 and then 6 move done from 0 to 4 to 10. A write that takes nothing ends
    // as EIO, or the loop would never finish.
    while (done < bytes.size()) {
        const long n = retry_interrupted(
            [&] { return raw_write()(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

void set_write_fault_for_testing(WriteFault fault) {
    fault_hook() = std::move(fault);
}

int injected_fault(std::string_view step, const std::string& path) {
    const WriteFault& hook = fault_hook();
    return hook ? hook(step, path) : 0;
}

void set_raw_write_for_testing(RawWrite write) {
    raw_write() = std::move(write);
}

int write_whole(int fd, std::string_view bytes, const std::string& named_as) {
    // Empty bytes cause no write, so the hook isn't asked to fail one.
    if (!bytes.empty()) {
        if (const int error = injected_fault("write", named_as)) return error;
    }
    return write_through_hook(fd, bytes);
}

std::string part_name_beside(const std::filesystem::path& target) {
    // Appended piece by piece: g++ 12 sees a false overlap in "." + std::string&& (-Wrestrict).
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(random_part()).append(".part");
    // A long file name leaves no room for the additions: take a short one of our own.
    if (name.size() > 255) name = ".varendo-" + random_part() + ".part";
    // The same folder as the target, because rename(2) can't cross file systems.
    return (target.parent_path() / name).string();
}

PartFile::PartFile(const std::filesystem::path& target, std::string named_as, mode_t mode)
    : named_as_(std::move(named_as)) {
    // Only a taken name is worth another try; an error such as a missing folder would come back
    // each time. After 100 taken names error_ is still EEXIST and fd_ still -1.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = part_name_beside(target);
        if ((error_ = injected_fault("create", named_as_)) != 0) return;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            created_ = true;
            return;
        }
        error_ = errno;
        if (error_ != EEXIST) return;
    }
}

PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    // path_ is also set when the creation failed, so created_ keeps the destructor from removing a
    // file that someone else has under that name.
    if (created_ && !renamed_) ::unlink(path_.c_str());
}

int PartFile::write(std::string_view bytes) {
    return write_whole(fd_, bytes, named_as_);
}

int PartFile::flush() {
    if (const int error = injected_fault("flush", named_as_)) return error;
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int PartFile::close() {
    // The descriptor is given up before the close, so the destructor can't close the same number
    // again after it has gone to another file.
    const int fd = std::exchange(fd_, -1);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    // The hook is asked after the real close, so an injected failure leaves no descriptor open.
    return closed != 0 ? closed : injected_fault("close", named_as_);
}

int PartFile::rename_over(const std::filesystem::path& target) {
    if (const int error = injected_fault("rename", named_as_)) return error;
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
}

int PartFile::release_fd() noexcept {
    // The destructor then has nothing to close, but it still removes the file unless rename_over
    // has succeeded.
    return std::exchange(fd_, -1);
}

int replace_file(const std::filesystem::path& target, std::string_view bytes,
                 const std::string& named_as, bool flush) {
    PartFile part(target, named_as);
    if (part.fd() < 0) return part.error() != 0 ? part.error() : EEXIST;
    int error = part.write(bytes);
    if (error == 0 && flush) error = part.flush();
    // Closed even after a failed write, and the first error wins: ENOSPC from the write is
    // returned even if the close fails too.
    const int closed = part.close();
    if (error == 0) error = closed;
    if (error == 0) error = part.rename_over(target);
    return error;
}

int create_fresh(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                 mode_t mode) {
    const std::string name = path.string();
    if (const int error = injected_fault("create", name)) return error;
    Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (file.get() < 0) return errno;
    int error = 0;
    for (const std::string_view piece : pieces) {
        if (error == 0) error = write_whole(file.get(), piece, name);
    }
    // release() keeps Fd from closing the number a second time. After a failed piece the close is
    // skipped here, and Fd does it on return, after the unlink, which an open descriptor doesn't
    // hinder.
    if (error == 0 && ::close(file.release()) != 0) error = errno;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

}  // namespace sys
