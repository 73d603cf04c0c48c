// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys_io.h"

#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace sys {

// Wraps descriptor ownership and the POSIX calls that a signal can interrupt. An Fd owns at most
// one descriptor, with -1 for none, and assignment hands it over through release() and reset().
// The free functions work on plain descriptors that stay the caller's.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int Fd::release() noexcept {
    return std::exchange(fd_, -1);
}

void Fd::reset(int fd) noexcept {
    // The descriptor is gone after close(2) even when it reports a failure: it is never closed
    // twice.
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

int write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = retry_interrupted(
            [&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0) return errno;
        // A write that takes nothing sets no errno, and trying again could loop for ever.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

ssize_t read_some(int fd, void* buf, std::size_t n) {
    return retry_interrupted([&] { return ::read(fd, buf, n); });
}

ssize_t pread_some(int fd, void* buf, std::size_t n, off_t offset) {
    return retry_interrupted([&] { return ::pread(fd, buf, n, offset); });
}

pid_t wait_child(pid_t pid, int* status, int options) {
    return retry_interrupted([&] { return ::waitpid(pid, status, options); });
}

int poll_or_timeout(pollfd* fds, nfds_t count, int timeout_ms) {
    const int ready = ::poll(fds, count, timeout_ms);
    // An interrupted wait looks like a timeout: 0 descriptors ready, before timeout_ms may have
    // passed.
    return ready < 0 && errno == EINTR ? 0 : ready;
}

}  // namespace sys
