// SPDX-License-Identifier: GPL-3.0-or-later
// The worker side of the pool: one process plots input after input as the parent hands them out.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "batch.h"
#include "runner.h"
#include "sys_io.h"

namespace batch {

bool write_all(int fd, std::string_view bytes) {
    return sys::write_all(fd, bytes) == 0;
}

std::optional<std::string> take_worker_settings() {
    // Only the runner's own file: a descriptor 4 that the worker inherited from elsewhere (the
    // shell that started the run) is no settings.
    char target[256];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(worker_settings_fd)).c_str(),
                                    target, sizeof target - 1);
    if (length <= 0 ||
        std::string_view(target, static_cast<std::size_t>(length))
                .find(std::string("memfd:") + worker_settings_name) == std::string_view::npos) {
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = sys::pread_some(worker_settings_fd, buf, sizeof buf, at);
        if (n < 0) {
            close(worker_settings_fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    close(worker_settings_fd);
    return text;
}

int serve_jobs(int in_fd, int result_fd,
               const std::function<JobResult(const std::string& file)>& job) {
    std::string pending;
    char buf[4096];
    for (;;) {
        const std::size_t end = pending.find('\0');
        if (end == std::string::npos) {
            const ssize_t n = sys::read_some(in_fd, buf, sizeof buf);
            if (n <= 0) return 0;  // the parent has no more inputs
            pending.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        const std::string file = pending.substr(0, end);
        pending.erase(0, end + 1);

        const JobResult result = job(file);
        // Everything the job printed reaches its pipes before the parent hears that it ended:
        // the parent then takes the rest of the pipes as this job's output.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        if (!write_all(result_fd, result_record(result) + '\n')) return 1;
    }
}

}  // namespace batch
