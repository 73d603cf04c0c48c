// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file whole without ever leaving it half written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace config {

// Writes `content` to a new temporary file beside `target`, flushes it to disk and renames it over
// `target`. On any failure the temporary file is removed, `target` is left as it was, and
// std::filesystem::filesystem_error (or std::system_error) is thrown.
// - A symbolic link is followed: the temporary file goes beside the link's final target and is
//   renamed over that target, so the link stays.
// - A target that the caller may not write is refused (EACCES, EROFS) before anything is written,
//   as opening it for writing would be.
// - In a folder where the caller may not make a file, and for a target with more than one name
//   (a hard link, which a rename would split), an existing target is rewritten in place instead.
//   Room for the whole new text is reserved first: a disk too full for it refuses the save with
//   the target unchanged. A failure once writing has begun throws PartialWriteError: the target
//   may then be incomplete.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

// A failed write in place that has already changed the file.
class PartialWriteError : public std::filesystem::filesystem_error {
  public:
    using std::filesystem::filesystem_error::filesystem_error;
};

// The raw write used by write_file_atomically, replaceable so tests can inject a failing disk.
// Same contract as POSIX write(2). Pass nullptr to restore the real one.
using RawWrite = std::function<long(int fd, const char* data, std::size_t size)>;
void set_raw_write_for_testing(RawWrite write);

// Makes one step of the save fail, for tests that run as root (where permissions deny nothing).
// The hook is asked at each step ("create", "reserve" (in place only), "write", "flush", "close",
// "rename") and returns the errno to fail that step with, or 0. Pass nullptr to remove it.
using FaultHook = std::function<int(std::string_view step)>;
void set_fault_for_testing(FaultHook hook);

}  // namespace config
