// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "failure.h"
#include "sys_io.h"

namespace fs = std::filesystem;

namespace {

OutputFault& fault_hook() {
    static OutputFault hook;
    return hook;
}

// The errno that the test hook makes `step` of writing `path` fail with, or 0.
int injected(std::string_view step, const std::string& path) {
    const OutputFault& hook = fault_hook();
    return hook ? hook(step, path) : 0;
}

[[noreturn]] void fail(const std::string& path, int error) {
    throw Failure(path + ": can't be written: " + std::generic_category().message(error));
}

// A fresh name for each try: the process, a counter and the clock.
std::string random_part() {
    static unsigned counter = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char text[48];
    std::snprintf(text, sizeof text, "%x%x%llx", static_cast<unsigned>(::getpid()), ++counter,
                  static_cast<unsigned long long>(ticks) & 0xffffffULL);
    return text;
}

// Creates the temporary file beside `target`; its descriptor, and its path in `temporary`.
// Mode 0666 before the umask, as an ordinary file of the program would get.
int create_temporary(const std::string& path, const fs::path& target, std::string& temporary,
                     int& error) {
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Appended piece by piece: g++ 12 sees a false overlap in "." + std::string&& (-Wrestrict).
        std::string name = ".";
        name.append(target.filename().string()).append(".").append(random_part()).append(".part");
        // A long file name leaves no room for the additions: take a short one of our own.
        if (name.size() > 255) name = ".varendo-" + random_part() + ".part";
        temporary = (folder / name).string();
        if ((error = injected("create", path)) != 0) return -1;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST) return -1;
    }
    return -1;
}

int write_all(const std::string& path, int fd, std::string_view bytes) {
    if (!bytes.empty()) {
        if (const int error = injected("write", path)) return error;
    }
    return sys::write_all(fd, bytes);
}

}  // namespace

void set_output_fault_for_testing(OutputFault fault) {
    fault_hook() = std::move(fault);
}

void write_whole_file(const std::string& path, std::string_view bytes) {
    // The name itself is replaced: a symbolic link there is replaced by the file, never written
    // through, so that a link planted in a shared folder can't turn a plot into a write
    // elsewhere.
    const fs::path target(path);
    std::string temporary;
    int error = 0;
    const int fd = create_temporary(path, target, temporary, error);
    if (fd < 0) fail(path, error != 0 ? error : EEXIST);

    error = write_all(path, fd, bytes);
    // A file system may report a failed write only at the close (NFS, quotas).
    const int closed = ::close(fd);
    if (error == 0 && closed != 0) error = errno;
    if (error == 0) error = injected("close", path);
    if (error == 0) {
        error = injected("rename", path);
        if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(path, error);
    }
}
