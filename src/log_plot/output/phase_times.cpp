// SPDX-License-Identifier: GPL-3.0-or-later
#include "phase_times.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace log_plot {

namespace phase_times {

namespace {

struct Phase {
    std::string name;
    double seconds = 0.0;
};

// Shared by start, mark, note and report. `last` is the moment the running phase began; a negative
// `processor_before_main` means it was not measured, and report leaves its line out.
struct State {
    bool on = false;
    timespec last{};
    std::vector<Phase> phases;
    std::vector<std::string> notes;
    double processor_before_main = -1.0;
};

// Built on first use. start() calls this before it registers report with atexit, so the state is
// destroyed only after report has run.
State& state() {
    static State s;
    return s;
}

// The nanosecond difference may be negative: from 1.9 s to 3.1 s is 2 - 0.8 = 1.2.
double seconds_between(const timespec& a, const timespec& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) +
           static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

// A repeated name adds to its first entry, so the report keeps the order of first appearance.
void add(std::string_view name, double seconds) {
    for (Phase& p : state().phases) {
        if (p.name == name) {
            p.seconds += seconds;
            return;
        }
    }
    state().phases.push_back({std::string(name), seconds});
}

// Written with stdio at exit: the streams of iostream may already be gone when a static
// destructor runs, and an atexit handler runs among them.
void report() {
    // Not a phase of the wall time: the loader's and the static constructors' work.
    if (state().processor_before_main >= 0.0)
        std::fprintf(stderr, "processor %.6f before main\n", state().processor_before_main);
    for (const Phase& p : state().phases)
        std::fprintf(stderr, "phase %.6f %s\n", p.seconds, p.name.c_str());
    for (const std::string& n : state().notes) std::fprintf(stderr, "note %s\n", n.c_str());
    std::fflush(stderr);
}

}  // namespace

void start() {
    const char* value = std::getenv("VARENDO_PHASE_TIMES");
    if (value == nullptr || *value == '\0' || state().on) return;
    State& s = state();
    s.on = true;
    clock_gettime(CLOCK_REALTIME, &s.last);
    long long launched = 0;
    const char* end = value + std::strlen(value);
    // Only a value that is wholly a positive decimal number counts as a launch time, in
    // nanoseconds since the epoch; any other non-empty text just turns the timing on.
    const auto parsed = std::from_chars(value, end, launched);
    if (parsed.ec == std::errc() && parsed.ptr == end && launched > 0) {
        const timespec at{static_cast<time_t>(launched / 1000000000),
                          static_cast<long>(launched % 1000000000)};
        add("start-up to main", seconds_between(at, s.last));
    }
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    s.processor_before_main = seconds_between(timespec{}, cpu);
    std::atexit(report);
}

// Charges the time since the previous mark (or start) to `phase`, so it is called when a phase
// ends.
void mark(std::string_view phase) {
    State& s = state();
    if (!s.on) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    add(phase, seconds_between(s.last, now));
    // The same reading ends one phase and begins the next, so no time falls between them.
    s.last = now;
}

void note(std::string_view text) {
    if (state().on) state().notes.emplace_back(text);
}

}  // namespace phase_times

}  // namespace log_plot
