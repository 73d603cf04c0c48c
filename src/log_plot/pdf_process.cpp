// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_process.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "phase_times.h"
#include "sys_io.h"

namespace {

// The threads of this process, or 0 when they can't be counted.
int thread_count() {
    std::error_code ec;
    std::filesystem::directory_iterator task("/proc/self/task", ec);
    if (ec) return 0;
    int threads = 0;
    for (; task != std::filesystem::directory_iterator(); task.increment(ec)) {
        if (ec) return 0;
        ++threads;
    }
    return threads;
}

// The copy's whole life: it never returns into the caller's code, and it leaves by _exit, so that
// nothing of this process (buffered output, exit handlers, the application's end) runs twice.
[[noreturn]] void run_copy(const std::function<QByteArray()>& draw, int fd) {
    int status = 1;
    try {
        const QByteArray bytes = draw();
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (sys::write_all(fd, view) == 0) status = 0;
    } catch (...) {
    }
    ::_exit(status);
}

}  // namespace

std::unique_ptr<PdfProcess> PdfProcess::start(const std::function<QByteArray()>& draw) {
    const int threads = thread_count();
    if (threads != 1) {
        phase_times::note(threads == 0
                              ? "PDF drawn here: the threads can't be counted"
                              : "PDF drawn here: " + std::to_string(threads) + " threads run");
        return nullptr;
    }
    const int fd = ::memfd_create("varendo-pdf", MFD_CLOEXEC);
    if (fd < 0) {
        phase_times::note("PDF drawn here: no anonymous file for its bytes");
        return nullptr;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A copy whose plot was ended (a batch job past its time, a killed run) ends too.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        run_copy(draw, fd);
    }
    if (pid < 0) {
        ::close(fd);
        phase_times::note("PDF drawn here: no process can be started");
        return nullptr;
    }
    return std::unique_ptr<PdfProcess>(new PdfProcess(pid, fd));
}

bool PdfProcess::ended_well() {
    int status = 0;
    const pid_t waited = sys::wait_child(pid_, &status);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PdfProcess::ended_in(std::chrono::milliseconds deadline) {
    // The copy draws what this process drew too: a copy that is stopped (SIGSTOP, a debugger) or
    // stuck would hold the plot for ever. Past the deadline it is ended, and this process draws
    // the PDF itself.
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t waited = sys::wait_child(pid_, &status, WNOHANG);
        if (waited == pid_ || waited < 0) {
            pid_ = -1;
            return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ::usleep(2000);
    }
    phase_times::note("PDF drawn here: the copy had not ended after " +
                      std::to_string(deadline.count() / 1000) + " s");
    ::kill(pid_, SIGKILL);
    ended_well();
    return false;
}

std::optional<QByteArray> PdfProcess::pdf(std::chrono::milliseconds deadline) {
    if (pid_ < 0 || !ended_in(deadline)) return std::nullopt;
    struct stat file {};
    if (::fstat(bytes_fd_, &file) != 0 || file.st_size <= 0) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(file.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys::pread_some(bytes_fd_, bytes.data() + done,
                                          static_cast<std::size_t>(bytes.size() - done), done);
        if (n <= 0) return std::nullopt;
        done += n;
    }
    return bytes;
}

PdfProcess::~PdfProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ended_well();
    }
    ::close(bytes_fd_);
}
