// SPDX-License-Identifier: GPL-3.0-or-later
// What a run shows on standard error while it plots.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "runner.h"

namespace batch {

namespace {

// Rounds to the nearest second before splitting, so 59.6 gives "1:00", not "0:60"; 3725 gives
// "1:02:05".
std::string duration_text(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    }
    return text;
}

}  // namespace

Progress::Progress(std::size_t total, bool terminal)
    : total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

// Counts failed jobs in done_ too. run_batch calls this before print(), so the status line may
// count jobs whose output still waits for an earlier input.
void Progress::ended(bool failed) {
    ++done_;
    if (failed) ++failed_;
}

void Progress::print(std::size_t number, const std::string& input, const JobOutcome& outcome) {
    if (terminal_) {
        clear();
    } else {
        std::cerr << '[' << number << '/' << total_ << "] " << input << '\n';
    }
    // Each stream is flushed before the other is written, so that on a shared terminal the job's
    // errors come before its output and the status line after both.
    std::cerr << outcome.err;
    std::cerr.flush();
    std::cout << outcome.out;
    std::cout.flush();
    if (terminal_) draw();
}

void Progress::tick() {
    if (terminal_) draw();
}

void Progress::finish() {
    if (terminal_ && drawn_) {
        draw();
        std::cerr << '\n';
        std::cerr.flush();
        // Keeps a second call from adding another line end, and a later clear() from erasing.
        drawn_ = false;
    }
}

void Progress::note(const std::string& line) {
    clear();
    std::cerr << line << '\n';
    std::cerr.flush();
    // Before the first job has ended, a note brings up no status line.
    if (terminal_ && done_ > 0) draw();
}

void Progress::clear() {
    if (terminal_ && drawn_) std::cerr << "\r\033[K";
    drawn_ = false;
}

void Progress::draw() {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = '[' + std::to_string(done_) + '/' + std::to_string(total_) + "] " +
                       std::to_string(failed_) + " failed";
    // With nothing done the rate would be 0, and the time left a division by it.
    if (done_ > 0 && elapsed > 0) {
        const double rate = done_ / elapsed;
        char text[64];
        std::snprintf(text, sizeof text, ", %.1f logs/s", rate);
        line += text;
        // With 10 of 40 done in 20 s, the rate is 0.5 and 30 / 0.5 gives "1:00 left".
        if (done_ < total_) line += ", " + duration_text((total_ - done_) / rate) + " left";
    }
    line += ", " + duration_text(elapsed) + " so far";
    std::cerr << "\r\033[K" << line;
    std::cerr.flush();
    drawn_ = true;
}

}  // namespace batch
