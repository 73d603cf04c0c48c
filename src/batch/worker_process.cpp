// SPDX-License-Identifier: GPL-3.0-or-later
#include "worker_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "runner.h"
#include "spawn_child.h"
#include "sys_io.h"

namespace batch {

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

int high_fd(int fd) {
    // Takes the lowest free number from 10 up, so 3 becomes 10, or 11 if 10 is in use. The copy is
    // close-on-exec like the original.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

bool spawn_worker(Worker& w, const std::vector<std::string>& command, int settings_fd) {
    int names[2] = {-1, -1}, result[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto close_all = [&] {
        // Works at any stage: ends not yet opened or already closed hold -1, which close_fd skips.
        for (int* p : {names, result, out, err}) {
            close_fd(p[0]);
            close_fd(p[1]);
        }
    };
    if (pipe2(names, O_CLOEXEC) != 0 || pipe2(result, O_CLOEXEC) != 0 ||
        pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        // Closing may overwrite errno, which the caller reads.
        const int saved = errno;
        close_all();
        errno = saved;
        return false;
    }
    // Only the child's ends move. The parent's ends vanish at exec, so the worker holds no write
    // end of its own input and sees its end once names_fd closes.
    names[0] = high_fd(names[0]);
    out[1] = high_fd(out[1]);
    err[1] = high_fd(err[1]);
    result[1] = high_fd(result[1]);

    sys::SpawnRequest request;
    request.argv = command;
    request.descriptors = {{names[0], STDIN_FILENO},
                           {out[1], STDOUT_FILENO},
                           {err[1], STDERR_FILENO},
                           {result[1], worker_result_fd}};
    if (settings_fd >= 0) request.descriptors.emplace_back(settings_fd, worker_settings_fd);
    // The parent ignores SIGPIPE; the worker gets the default back.
    request.default_signals = {SIGPIPE};
    w.pid = sys::spawn(request);
    const int rc = w.pid < 0 ? errno : 0;
    // While the parent kept these copies, drain would never meet the end of a dead worker's pipes.
    close_fd(names[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    close_fd(result[1]);
    if (rc != 0) {
        close_all();
        errno = rc;
        return false;
    }
    w.names_fd = names[1];
    w.result_fd = result[0];
    w.out_fd = out[0];
    w.err_fd = err[0];
    // drain reads until nothing is left, so a blocking descriptor would hang it on a quiet worker.
    // names_fd stays blocking.
    for (const int fd : {w.result_fd, w.out_fd, w.err_fd}) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void drain(int& fd, std::string& into) {
    char buf[65536];
    while (fd >= 0) {
        const ssize_t n = sys::read_some(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
        } else {
            // At the end of input errno is stale, so n is tested first. An empty pipe stays open
            // for the next call.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close_fd(fd);
            return;
        }
    }
}

}  // namespace batch
