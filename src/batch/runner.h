// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the batch runner: the pool of worker processes and the progress display.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"

namespace batch {

// Writes all of `bytes` to `fd`, going on after a short or interrupted write; false on an error.
bool write_all(int fd, std::string_view bytes);

struct PoolCallbacks {
    // A job has ended (in the order the jobs end): its index in `files` and what it left.
    std::function<void(std::size_t index, JobOutcome&& outcome)> finished;
    // Called a few times a second while jobs run.
    std::function<void()> tick;
};

// Plots `files` with at most `jobs` worker processes started by `worker_command`. A worker that
// dies takes only its current job with it; a new worker takes the rest. SIGINT or SIGTERM stops
// the handing out of inputs; the jobs in flight then have 30 seconds to finish (none after a
// second signal) before their workers are killed. Returns that signal, or 0; -1 when the
// settings can't be handed over (nothing plotted). Non-empty `settings` are given to every
// worker (worker_settings_fd). A job still running after `timeout` (0: none) has its worker
// killed and fails with "took longer than N seconds".
int run_pool(const std::vector<std::string>& files, const std::vector<std::string>& worker_command,
             unsigned jobs, std::chrono::seconds timeout, const std::string& settings,
             const PoolCallbacks& callbacks);

// The failure text of a job stopped after `timeout`.
std::string timeout_failure(std::chrono::seconds timeout);

// What the user sees on standard error: one line updated in place on a terminal, "[3/40] FILE"
// lines otherwise. Each job's standard error and standard output are printed in one piece.
class Progress {
  public:
    Progress(std::size_t total, bool terminal);
    // A job has ended (counts for the rate and the failures).
    void ended(bool failed);
    // Prints the job numbered `number` (from 1): its line or the updated progress line, its
    // standard error, its standard output.
    void print(std::size_t number, const std::string& input, const JobOutcome& outcome);
    // Redraws the progress line on a terminal.
    void tick();
    // Ends the progress line on a terminal.
    void finish();
    // A line of the runner's own on standard error, kept above the progress line.
    void note(const std::string& line);

  private:
    void draw();
    void clear();

    std::size_t total_;
    bool terminal_;
    std::size_t done_ = 0, failed_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace batch
