// SPDX-License-Identifier: GPL-3.0-or-later
// bench_header_figure: the whole figure phase (draw_log_figure: figure, folder, JPEG, PDF; no
// viewer) of the classic (header:0) and the header style (header:1) on one generated log of
// 1,000,000 rows, with the tracks of bench_figure (auto:0, "gamma" and "res") and with automatic
// tracks (auto:1), for which the header style works out each curve's own range. Compare the
// styles with
//   bench_header_figure --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
// whose medians are taken over runs of the two styles in turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "figure.h"
#include "figure_bench.h"
#include "las.h"
#include "track_scales.h"

using namespace log_plot;

namespace {

// bench_figure's walk, one missing value in a thousand: in both styles the curves cross their
// whole track.
const las::LasLog& generated_log() {
    static las::LasLog log = [] {
        las::LasLog made = figure_bench::generated_log({"CALI", "GR", "ILD", "ILM"}, 0);
        made.set_well_item("WELL", "BENCH-1");
        return made;
    }();
    return log;
}

// Auto tracks get the range that the scan of the depth window gives.
std::pair<double, double> scanned(const las::LasLog& log, const char* a, const char* b) {
    double low = 1000000.0, high = 0.0;
    for (const char* name : {a, b}) {
        for (const double v : log.curve(name).values) {
            if (v < low) low = v;
            if (v > high) high = v;
        }
    }
    return {low, high};
}

FigureInput bench_input(FigureStyle style, bool auto_tracks) {
    FigureInput input;
    const las::LasLog& log = generated_log();
    input.log = &log;
    input.depth_unit = "Depth M";
    if (auto_tracks) {
        const auto [low1, high1] = scanned(log, "CALI", "GR");
        const auto [low2, high2] = scanned(log, "ILD", "ILM");
        input.scales[0] = {low1, high1, decade_ticks(high1), "UNIT"};
        input.scales[1] = {low2, high2, decade_ticks(high2), "UNIT"};
        input.tracks[0] = {"CALI", "GR", "linear", "auto"};
        input.tracks[1] = {"ILD", "ILM", "log", "auto"};
    } else {
        input.scales[0] = {0.0, 200.0, {1, 10, 100}, "UNIT"};
        input.scales[1] = {0.2, 2000.0, {1, 10, 100, 1000}, "UNIT"};
        input.tracks[0] = {"CALI", "GR", "linear", "gamma"};
        input.tracks[1] = {"ILD", "ILM", "log", "res"};
    }
    input.user_depth_min = 1000.0;
    input.user_depth_max = 2000.0;
    input.out_file = "output_files/bench";
    input.style = style;
    input.log_file = "input_files/bench.las";
    input.tops = {{"Upper", 1250.0}, {"Middle", 1500.0}, {"Lower", 1750.0}};
    return input;
}

void enter_work_dir() {
    figure_bench::enter_work_dir("varendo-bench-header-figure-", 160);
}

void BM_draw_figure(benchmark::State& state) {
    enter_work_dir();
    const FigureInput input = bench_input(
        state.range(0) == 0 ? FigureStyle::classic : FigureStyle::header, state.range(1) != 0);
    std::ostringstream printed;
    std::streambuf* console = std::cout.rdbuf(printed.rdbuf());
    for (auto _ : state) {
        // Each plot takes a folder named by its second, or one of the minute before it: a long
        // run would use them all up, so the last plot's files go before the next one (untimed).
        state.PauseTiming();
        std::filesystem::remove_all("output_files");
        printed.str("");
        state.ResumeTiming();
        draw_log_figure(input);
    }
    std::cout.rdbuf(console);
}
BENCHMARK(BM_draw_figure)
    ->ArgNames({"header", "auto"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return figure_bench::run(argc, argv, "varendo-bench-header-figure-");
}
