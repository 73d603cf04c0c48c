// SPDX-License-Identifier: GPL-3.0-or-later
// Where the time of one plot goes, for the benchmarks; off unless VARENDO_PHASE_TIMES is set in
// the environment, and then written to standard error only, at exit.
#pragma once

#include <string_view>

namespace log_plot {

namespace phase_times {

// Called first thing in main. With VARENDO_PHASE_TIMES set, marks begin to count; when it holds
// the launch time in nanoseconds of the real-time clock (what `date +%s%N` prints), the time
// from launch to main is reported too, with the processor time spent before main.
void start();

// Adds the time since the previous mark (or since start) to `phase`. Phases are written at exit
// in the order they were first marked, one line each: "phase SECONDS NAME", and then
// "processor SECONDS before main".
void mark(std::string_view phase);

// A line "note TEXT" written at exit after the phases, when the times are on: why a plot took
// a slower way.
void note(std::string_view text);

}  // namespace phase_times

}  // namespace log_plot
