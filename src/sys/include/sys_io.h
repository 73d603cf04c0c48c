// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls as every module makes them: again after a signal cut one short, whole writes,
// and a descriptor that closes itself. Nothing here knows of Qt or of the other modules.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace sys {

// Calls `call` again for as long as it fails (a result below 0) with errno EINTR, that is, for as
// long as a signal handler that was installed without SA_RESTART cuts it short. The last result,
// errno as that call left it.
template <class Call>
auto retry_interrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

// An open descriptor, closed when its holder ends or takes another one. It moves, it isn't copied.
class Fd {
  public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const noexcept { return fd_; }
    // Gives the descriptor up without closing it; the holder then holds none (-1).
    int release() noexcept;
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1) noexcept;

  private:
    int fd_;
};

// Writes all of `bytes` to `fd`, again after a short or an interrupted write. Returns 0, or the
// errno of the write that failed (EIO for a write that took nothing).
int write_all(int fd, std::string_view bytes);

// read(2) and pread(2), again after an interruption: the bytes read, 0 at the end, or -1 with
// errno set.
ssize_t read_some(int fd, void* buf, std::size_t n);
ssize_t pread_some(int fd, void* buf, std::size_t n, off_t offset);

// waitpid(2), again after an interruption.
pid_t wait_child(pid_t pid, int* status, int options = 0);

// One poll(2). A wait that a signal cuts short ends as the timeout does (0): the caller looks at
// what the signal changed and polls again. Other failures are -1 with errno set.
int poll_or_timeout(pollfd* fds, nfds_t count, int timeout_ms);

}  // namespace sys
