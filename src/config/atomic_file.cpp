// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "replace_file.h"

namespace config {

namespace fs = std::filesystem;

namespace {

// The errno that a test injects into `step`, or 0; errno set to it.
int injected(std::string_view step) {
    const int err = sys::injected_fault(step, {});
    if (err != 0) errno = err;
    return err;
}

[[noreturn]] void fail(const char* what, const fs::path& path, int err) {
    throw fs::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

}  // namespace

void set_raw_write_for_testing(RawWrite write) {
    sys::set_raw_write_for_testing(std::move(write));
}

void set_fault_for_testing(FaultHook hook) {
    if (!hook) {
        sys::set_write_fault_for_testing(nullptr);
        return;
    }
    sys::set_write_fault_for_testing(
        [hook = std::move(hook)](std::string_view step, const std::string&) { return hook(step); });
}

namespace {

// The file that `path` names in the end: a symbolic link is followed (also a chain of them, and
// one whose target doesn't exist yet), so that a save replaces the target and keeps the link.
fs::path final_target(const fs::path& path) {
    fs::path target = path;
    for (int hops = 0;; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(target, error)) return target;
        if (hops == 40) fail("cannot follow the links of", path, ELOOP);  // as the kernel's limit
        const fs::path next = fs::read_symlink(target, error);
        if (error) fail("cannot follow the link", target, error.value());
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

bool may_write(const fs::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Makes sure that `size` bytes fit into the file before any of it is overwritten, so that a full
// disk refuses the save instead of cutting the file short part of the way. FALLOC_FL_KEEP_SIZE
// reserves the blocks without changing the file's length or content; posix_fallocate, where the
// file system lacks that, may lengthen the file (with zeros), so the old length is put back
// when it fails. Returns 0 or the errno that refuses the save.
int reserve(int fd, std::size_t size) {
    if (size == 0) return 0;
    if (const int err = injected("reserve")) return err;
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
#endif
    struct stat before {};
    if (::fstat(fd, &before) != 0) return errno;
    const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (err != 0 && ::ftruncate(fd, before.st_size) != 0) return err;
    // A file system that can reserve nothing (EOPNOTSUPP here too) gets the unguarded rewrite.
    return err == EOPNOTSUPP || err == EINVAL ? 0 : err;
}

// The rewrite where the file is: for a folder in which no new file may be made, and for a file
// with more than one name (a hard link), which a rename would split into two files. The new
// length is reserved first and the file is written over from the start and then cut to the new
// length, so a full disk fails before a byte has changed. A failure after that (an I/O error)
// leaves the file changed, which PartialWriteError tells the caller.
void write_in_place(const fs::path& target, std::string_view content) {
    const int fd = injected("create") ? -1 : ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open for writing", target, errno);
    if (const int err = reserve(fd, content.size()); err != 0) {
        ::close(fd);
        fail("cannot make room for the new text of", target, err);
    }
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        throw PartialWriteError(what, target, std::error_code(err, std::generic_category()));
    };
    if (const int err = sys::write_whole(fd, content, target.string()))
        abandon("cannot write", err);
    if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) abandon("cannot shorten", errno);
    if (injected("flush") || ::fsync(fd) != 0) abandon("cannot flush", errno);
    if (injected("close")) abandon("cannot close", errno);
    if (::close(fd) != 0) {
        throw PartialWriteError("cannot close", target,
                                std::error_code(errno, std::generic_category()));
    }
}

bool has_other_names(const fs::path& target) {
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

}  // namespace

void write_file_atomically(const fs::path& path, std::string_view content) {
    const fs::path target = final_target(path);
    // The rename would replace a file that the user may not write (a read-only config.txt) as
    // readily as any other; opening it for writing would be refused, so the save is too.
    std::error_code error;
    if (fs::exists(target, error) && !may_write(target, W_OK)) fail("cannot write", path, errno);

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (has_other_names(target) || (fs::is_directory(dir, error) && !may_write(dir, W_OK | X_OK) &&
                                    fs::exists(target, error))) {
        write_in_place(target, content);
        return;
    }

    sys::PartFile part(target, path.string(), 0600);
    if (part.fd() < 0) fail("cannot create a temporary file beside", path, part.error());

    // Keep the permissions and, where allowed, the owner of the file being replaced.
    struct stat old_stat {};
    if (::stat(target.c_str(), &old_stat) == 0) {
        // Owner first: a change of owner may clear mode bits.
        if (old_stat.st_uid != ::geteuid() || old_stat.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored =
                ::fchown(part.fd(), old_stat.st_uid, old_stat.st_gid);
        }
        ::fchmod(part.fd(), old_stat.st_mode & 07777);
    } else {
        ::fchmod(part.fd(), 0644);
    }

    if (const int err = part.write(content)) fail("cannot write", path, err);
    if (const int err = part.flush()) fail("cannot flush", path, err);
    if (const int err = part.close()) fail("cannot close", path, err);
    if (const int err = part.rename_over(target)) fail("cannot replace", path, err);
}

}  // namespace config
