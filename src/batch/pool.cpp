// SPDX-License-Identifier: GPL-3.0-or-later
// The pool of worker processes. Each worker is this program in its worker mode: it takes input
// names on its standard input, plots them one after another and reports each end on a result
// pipe, so that Qt, the fonts and the plotting library start once per worker instead of once
// per input. The plots still run in processes apart from the parent, so a log that crashes its
// worker costs no other log its plot.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

#include "runner.h"
#include "sys_io.h"
#include "worker_process.h"

namespace batch {

namespace {

using Clock = std::chrono::steady_clock;

// How long the jobs in flight may take to finish after the run is interrupted.
constexpr auto interrupt_grace = std::chrono::seconds(30);

// The signal that interrupted the run (SIGINT or SIGTERM), and a pipe that wakes the pool's
// poll when it comes: the handler does nothing else.
volatile sig_atomic_t interrupt_signal = 0;
volatile sig_atomic_t interrupt_count = 0;
int wake_fds[2] = {-1, -1};

extern "C" void on_interrupt(int signal) {
    const int saved = errno;
    interrupt_signal = signal;
    interrupt_count = interrupt_count + 1;
    if (wake_fds[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wake_fds[1], &byte, 1);
    }
    errno = saved;
}

class Pool {
  public:
    Pool(const std::vector<std::string>& files, const std::vector<std::string>& command,
         unsigned jobs, std::chrono::seconds timeout, int settings_fd,
         const PoolCallbacks& callbacks)
        : files_(files),
          command_(command),
          jobs_(std::max(1u, jobs)),
          timeout_(timeout),
          settings_fd_(settings_fd),
          callbacks_(callbacks) {
        for (std::size_t i = 0; i < files.size(); ++i) queue_.push_back(i);
    }

    void run() {
        auto last_tick = Clock::now();
        while (!queue_.empty() || !workers_.empty()) {
            look_at_interrupt();
            start_workers();
            if (workers_.empty()) continue;
            wait_for_events(250);
            stop_overdue_jobs();
            if (Clock::now() - last_tick >= std::chrono::milliseconds(250)) {
                last_tick = Clock::now();
                if (callbacks_.tick) callbacks_.tick();
            }
        }
    }

  private:
    // After SIGINT or SIGTERM no input is handed out any more; the jobs in flight may finish
    // (their workers then read the end of their input and leave) until the grace ends, or at
    // once after a second signal; then their workers are killed.
    void look_at_interrupt() {
        const int count = interrupt_count;
        if (count == 0) return;
        if (!deadline_) {
            deadline_ = Clock::now() + interrupt_grace;
            queue_.clear();
            for (Worker& w : workers_) {
                if (!w.job) close_fd(w.names_fd);
            }
        }
        if (count > 1) deadline_ = Clock::now();
        if (Clock::now() < *deadline_ || killed_) return;
        killed_ = true;
        for (Worker& w : workers_) kill(w.pid, SIGKILL);
    }

    // A job past the time limit has its worker killed; its end is then seen on the result pipe
    // as a worker's death is, and reap reports the job as stopped.
    void stop_overdue_jobs() {
        if (timeout_.count() <= 0) return;
        const auto now = Clock::now();
        for (Worker& w : workers_) {
            if (!w.job || w.stopped || now - w.job_start < timeout_) continue;
            w.stopped = true;
            kill(w.pid, SIGKILL);
        }
    }

    void start_workers() {
        while (!queue_.empty() && workers_.size() < jobs_) {
            Worker w;
            const std::size_t index = queue_.front();
            if (!spawn_worker(w, command_, settings_fd_)) {
                queue_.pop_front();
                JobOutcome outcome;
                outcome.exit_code = 1;
                outcome.failure = "varendo-plot: can't start a job for " + files_[index] + ": " +
                                  std::strerror(errno);
                outcome.out = *outcome.failure + '\n';
                callbacks_.finished(index, std::move(outcome));
                continue;
            }
            workers_.push_back(std::move(w));
            hand_out(workers_.back());
        }
    }

    // Gives the worker the next input, or tells it there is none left.
    void hand_out(Worker& w) {
        // A job that interrupted the run itself (or ended just as the signal came) has its
        // result read only after the handler ran: no input goes out after the signal.
        if (interrupt_count != 0) look_at_interrupt();
        if (queue_.empty()) {
            close_fd(w.names_fd);  // the worker ends when it reads the end
            return;
        }
        const std::size_t index = queue_.front();
        queue_.pop_front();
        w.job = index;
        w.job_start = Clock::now();
        // A failed write is let go: the worker has died, and its end is seen on the result pipe.
        sys::write_all(w.names_fd, files_[index] + '\0');
    }

    void wait_for_events(int timeout_ms) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> owner;
        for (std::size_t i = 0; i < workers_.size(); ++i) {
            for (const int fd : {workers_[i].result_fd, workers_[i].out_fd, workers_[i].err_fd}) {
                if (fd < 0) continue;
                fds.push_back({fd, POLLIN, 0});
                owner.push_back(i);
            }
        }
        fds.push_back({wake_fds[0], POLLIN, 0});
        owner.push_back(workers_.size());
        // A signal ends the wait as the timeout does: the run looks at the interrupt and polls
        // again.
        if (sys::poll_or_timeout(fds.data(), fds.size(), timeout_ms) <= 0) return;
        if (fds.back().revents != 0) {
            char bytes[64];
            while (read(wake_fds[0], bytes, sizeof bytes) > 0) {
            }
        }
        fds.pop_back();
        owner.pop_back();
        std::vector<bool> ended(workers_.size(), false);
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) continue;
            Worker& w = workers_[owner[k]];
            if (fds[k].fd == w.out_fd) {
                drain(w.out_fd, w.out);
            } else if (fds[k].fd == w.err_fd) {
                drain(w.err_fd, w.err);
            } else if (fds[k].fd == w.result_fd) {
                drain(w.result_fd, w.results);
                take_results(w);
                if (w.result_fd < 0) ended[owner[k]] = true;
            }
        }
        for (std::size_t i = workers_.size(); i-- > 0;) {
            if (!ended[i]) continue;
            reap(workers_[i]);
            workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Completed result records, a line each (result_record).
    void take_results(Worker& w) {
        for (std::size_t end; (end = w.results.find('\n')) != std::string::npos;) {
            const std::optional<ReadRecord> record =
                read_result_record(std::string_view(w.results).substr(0, end));
            w.results.erase(0, end + 1);
            // The worker flushed the job's output before it wrote the record.
            drain(w.out_fd, w.out);
            drain(w.err_fd, w.err);
            if (!w.job) continue;
            JobOutcome outcome;
            outcome.exit_code = record ? record->exit_code : 1;
            if (record && record->result) {
                outcome.jpg = record->result->jpg;
                outcome.pdf = record->result->pdf;
                outcome.failure = record->result->failure;
            }
            const std::size_t index = close_job(w, outcome);
            // The next input goes out before this one is reported: the worker need not wait
            // for the report, and once a job is reported its worker holds the next one.
            hand_out(w);
            callbacks_.finished(index, std::move(outcome));
        }
    }

    // Moves the worker's job and what it printed into `outcome`; the job's index.
    std::size_t close_job(Worker& w, JobOutcome& outcome) {
        outcome.out = std::move(w.out);
        outcome.err = std::move(w.err);
        w.out.clear();
        w.err.clear();
        outcome.seconds = std::chrono::duration<double>(Clock::now() - w.job_start).count();
        const std::size_t index = *w.job;
        w.job.reset();
        return index;
    }

    // The worker's process has ended (its result pipe is closed).
    void reap(Worker& w) {
        close_fd(w.names_fd);
        int status = 0;
        sys::wait_child(w.pid, &status);
        drain(w.out_fd, w.out);
        drain(w.err_fd, w.err);
        close_fd(w.out_fd);
        close_fd(w.err_fd);
        if (!w.job) return;
        // It died during a job: that job ends as a process of its own would have.
        JobOutcome outcome;
        if (w.stopped) {
            outcome.exit_code = 1;
            outcome.failure = timeout_failure(timeout_);
            w.out += "varendo-plot: " + files_[*w.job] + ": " + *outcome.failure + '\n';
        } else if (WIFEXITED(status)) {
            outcome.exit_code = WEXITSTATUS(status);
        } else {
            outcome.exit_code = 1;
            outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            w.out +=
                "varendo-plot: the job ended by signal " + std::to_string(outcome.signal) + '\n';
        }
        const std::size_t index = close_job(w, outcome);
        callbacks_.finished(index, std::move(outcome));
    }

    const std::vector<std::string>& files_;
    const std::vector<std::string>& command_;
    unsigned jobs_;
    std::chrono::seconds timeout_;
    int settings_fd_;
    const PoolCallbacks& callbacks_;
    std::deque<std::size_t> queue_;
    std::deque<Worker> workers_;
    std::optional<Clock::time_point> deadline_;  // set once the run is interrupted
    bool killed_ = false;
};

// SIGINT and SIGTERM caught while the pool runs, the previous handlers back afterwards.
class InterruptCatcher {
  public:
    InterruptCatcher() {
        interrupt_signal = 0;
        interrupt_count = 0;
        if (pipe2(wake_fds, O_CLOEXEC | O_NONBLOCK) != 0) wake_fds[0] = wake_fds[1] = -1;
        struct sigaction catcher {};
        catcher.sa_handler = on_interrupt;
        sigemptyset(&catcher.sa_mask);
        sigaction(SIGINT, &catcher, &previous_int_);
        sigaction(SIGTERM, &catcher, &previous_term_);
    }
    ~InterruptCatcher() {
        sigaction(SIGINT, &previous_int_, nullptr);
        sigaction(SIGTERM, &previous_term_, nullptr);
        close_fd(wake_fds[0]);
        close_fd(wake_fds[1]);
    }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  private:
    struct sigaction previous_int_ {};
    struct sigaction previous_term_ {};
};

}  // namespace

std::string timeout_failure(std::chrono::seconds timeout) {
    const auto n = timeout.count();
    return "took longer than " + std::to_string(n) + (n == 1 ? " second" : " seconds") +
           " and was stopped";
}

int run_pool(const std::vector<std::string>& files, const std::vector<std::string>& worker_command,
             unsigned jobs, std::chrono::seconds timeout, const std::string& settings,
             const PoolCallbacks& callbacks) {
    // One copy of the settings that every worker reads from its start: an unlinked file in
    // memory, inherited as a descriptor.
    int settings_fd = -1;
    if (!settings.empty()) {
        // Above the standard descriptors, like the pipes (see high_fd).
        settings_fd = memfd_create(worker_settings_name, MFD_CLOEXEC);
        if (settings_fd >= 0) settings_fd = high_fd(settings_fd);
        if (settings_fd >= 0 && write(settings_fd, settings.data(), settings.size()) !=
                                    static_cast<ssize_t>(settings.size())) {
            close_fd(settings_fd);
        }
        if (settings_fd < 0) return -1;
    }
    // A worker that dies while we hand it a name must not take the parent with it.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    {
        const InterruptCatcher catcher;
        Pool(files, worker_command, jobs, timeout, settings_fd, callbacks).run();
    }
    close_fd(settings_fd);
    sigaction(SIGPIPE, &previous, nullptr);
    return interrupt_signal;
}

}  // namespace batch
