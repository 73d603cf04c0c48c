// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spawn_child.h"
#include "sys_io.h"

namespace launcher {
namespace {

// Enough for the window's start report or varendo-plot's message; the rest went to the console.
constexpr std::size_t kept_output = 4096;

// A closed console loses the copy, never the child's run: a failed write is let go.
void write_all(int fd, const char* data, std::size_t size) {
    sys::write_all(fd, std::string_view(data, size));
}

}  // namespace

ChildOutcome run_child(const ChildRun& run) {
    ChildOutcome outcome;
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        outcome.exit_status = 127;
        outcome.output = std::string("can't make a pipe: ") + std::strerror(errno) + "\n";
        return outcome;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        outcome.exit_status = 127;
        outcome.output = std::string("can't make a pipe: ") + std::strerror(errno) + "\n";
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return outcome;
    }
    // Nobody answers a prompt from a menu: the window's "Press Enter..." ends at once.
    sys::SpawnRequest request;
    request.argv = {run.program.string()};
    request.argv.insert(request.argv.end(), run.arguments.begin(), run.arguments.end());
    request.descriptors = {{out_pipe[1], STDOUT_FILENO}, {err_pipe[1], STDERR_FILENO}};
    request.input_from_null = true;
    request.folder = run.folder;
    // A folder that can't be entered, told apart from a program that can't be started.
    const bool enterable = ::access(run.folder.c_str(), X_OK) == 0;
    const int entry_error = errno;
    const pid_t pid = enterable ? sys::spawn(request) : -1;
    const int start_error = errno;
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (pid < 0) {
        outcome.exit_status = 127;
        outcome.output =
            !enterable
                ? "can't enter " + run.folder.string() + ": " + std::strerror(entry_error) + "\n"
                : "can't start " + run.program.string() + ": " + std::strerror(start_error) + "\n";
        if (run.pass_through)
            write_all(STDERR_FILENO, outcome.output.data(), outcome.output.size());
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return outcome;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + run.end_after.value_or(std::chrono::milliseconds(0));
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    const int console[2] = {STDOUT_FILENO, STDERR_FILENO};
    int status = 0;
    bool exited = false;
    // The loop ends when the child has ended, not when its pipes close: a PDF viewer that the
    // window started holds them open for as long as it runs.
    while (!exited) {
        const int ready = sys::poll_or_timeout(fds, 2, 100);
        if (ready < 0) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = sys::read_some(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;  // poll skips it from now on
                continue;
            }
            if (run.pass_through) write_all(console[i], buffer, static_cast<std::size_t>(got));
            outcome.output.append(buffer, static_cast<std::size_t>(got));
            if (outcome.output.size() > 2 * kept_output) {
                outcome.output.erase(0, outcome.output.size() - kept_output);
            }
        }
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited && run.end_after && std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            outcome.ended_by_seam = true;
            exited = true;
        }
    }
    // What the child wrote just before it ended is still in the pipes.
    for (pollfd& entry : fds) {
        if (entry.fd < 0) continue;
        fcntl(entry.fd, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = ::read(entry.fd, buffer, sizeof buffer)) > 0;) {
            if (run.pass_through) {
                write_all(&entry == &fds[0] ? STDOUT_FILENO : STDERR_FILENO, buffer,
                          static_cast<std::size_t>(got));
            }
            outcome.output.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(entry.fd);
    }
    if (outcome.output.size() > kept_output) {
        outcome.output.erase(0, outcome.output.size() - kept_output);
    }
    if (outcome.ended_by_seam) {
        outcome.exit_status = 0;
    } else if (WIFEXITED(status)) {
        outcome.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal_number = WTERMSIG(status);
    }
    return outcome;
}

std::string describe_exit(const ChildOutcome& outcome) {
    if (outcome.signal_number != 0) {
        return "signal " + std::to_string(outcome.signal_number) + " (" +
               strsignal(outcome.signal_number) + ")";
    }
    return "exit status " + std::to_string(outcome.exit_status);
}

}  // namespace launcher
