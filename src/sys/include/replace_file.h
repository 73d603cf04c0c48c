// SPDX-License-Identifier: GPL-3.0-or-later
// Files written whole: a new file made under a hidden name beside its target and renamed over it
// once every byte is written, or a file created fresh where nothing may be replaced. Every writer
// of the program that replaces or creates a file goes through here, and so through one test hook.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sys {

// Makes one step of a write fail, for tests (permissions deny root nothing, and a full disk is
// hard to come by). Asked at "create", "write", "flush", "close" and "rename" (and at steps a
// caller names itself through `injected_fault`) with the path as the caller named it; returns
// the errno to fail that step with, or 0. Pass nullptr to remove it.
using WriteFault = std::function<int(std::string_view step, const std::string& path)>;
void set_write_fault_for_testing(WriteFault fault);
// The errno the test hook makes `step` of writing `path` fail with, or 0.
int injected_fault(std::string_view step, const std::string& path);

// The write(2) that these writers use, replaceable so that tests can give short or failing
// writes. Same contract as write(2). Pass nullptr to restore the real one.
using RawWrite = std::function<long(int fd, const char* data, std::size_t size)>;
void set_raw_write_for_testing(RawWrite write);

// All of `bytes` to `fd` through the replaceable write, again after a short or an interrupted
// write; the test hook's "write" step asked first (for `named_as`). Returns 0 or the errno.
int write_whole(int fd, std::string_view bytes, const std::string& named_as);

// A new file beside a target, under the hidden name ".NAME.<random>.part" (a short name of its
// own where NAME leaves no room), created with O_EXCL so that nothing there is written through.
// Removed when its holder ends without having renamed it over the target.
class PartFile {
  public:
    // Creates the file beside `target` with `mode` (before the umask); `named_as` is the path the
    // caller's messages and the test hook use. On failure fd() is -1 and error() tells why.
    PartFile(const std::filesystem::path& target, std::string named_as, mode_t mode = 0666);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    int fd() const noexcept { return fd_; }
    int error() const noexcept { return error_; }
    const std::string& path() const noexcept { return path_; }

    // Each returns 0 or the errno of the step that failed.
    // All of `bytes`, again after a short or an interrupted write.
    int write(std::string_view bytes);
    // fsync(2), so that the content is on the disk before the rename makes it the target.
    int flush();
    // close(2): a file system may report a failed write only here (NFS, quotas).
    int close();
    // Renames the file over `target` (a link there is replaced, never followed). Once it has
    // succeeded the file is the target's and is no longer removed.
    int rename_over(const std::filesystem::path& target);
    // Hands the open descriptor to the caller, who closes it (a report kept open and locked).
    int release_fd() noexcept;

  private:
    std::string named_as_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool renamed_ = false;
};

// Writes `bytes` over `target` whole: by way of a PartFile that is renamed onto it only once
// every write, the flush when asked and the close have succeeded. Nobody ever sees part of the
// file under its own name. Returns 0, or the errno of the step that failed (the part removed,
// the target as it was).
int replace_file(const std::filesystem::path& target, std::string_view bytes,
                 const std::string& named_as, bool flush = false);

// Creates `path` with `pieces` one after the other, failing with EEXIST when anything is there
// (a file, a link, a pipe): nothing is written through or replaced. A failure once it is created
// removes it. Returns 0 or the errno.
int create_fresh(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                 mode_t mode = 0666);

// A hidden name beside `target` that no other call has given: ".NAME.<random>.part".
std::string part_name_beside(const std::filesystem::path& target);

}  // namespace sys
