// SPDX-License-Identifier: GPL-3.0-or-later
// bench_figure: the figure phase of a plot on a generated log of 1,000,000 rows, whole
// (draw_log_figure: figure, folder, JPEG, PDF; no viewer) and step by step. Run it with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians. The counters
// give the sizes of the files written; /noise:0 is a log like real ones, /noise:1 white noise.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "figure.h"
#include "figure_bench.h"
#include "las.h"
#include "log_figure.h"

using namespace log_plot;

namespace fs = std::filesystem;

namespace {

// The two kinds of log, made once each.
const las::LasLog& generated_log(int kind) {
    static std::map<int, las::LasLog> logs;
    auto found = logs.find(kind);
    if (found != logs.end()) return found->second;
    return logs[kind] = figure_bench::generated_log({"GR", "RHOB", "ILD", "ILM"}, kind);
}

FigureInput bench_input(int kind) {
    FigureInput input;
    input.log = &generated_log(kind);
    input.depth_unit = "Depth M";
    input.scales[0] = {0.0, 200.0, {1, 10, 100}, "GAPI"};
    input.scales[1] = {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"};
    input.tracks[0] = {"GR", "RHOB", "linear", "gamma"};
    input.tracks[1] = {"ILD", "ILM", "log", "res"};
    input.user_depth_min = 1000.0;
    input.user_depth_max = 2000.0;
    input.out_file = "output_files/bench";
    return input;
}

// A working directory with the logo; the files written land there.
void enter_work_dir() {
    figure_bench::enter_work_dir("varendo-bench-figure-", 120);
}

double file_size(const std::string& path) {
    return double(fs::file_size(path));
}

void BM_draw_log_figure(benchmark::State& state) {
    enter_work_dir();
    const FigureInput input = bench_input(int(state.range(0)));
    std::ostringstream printed;
    std::streambuf* console = std::cout.rdbuf(printed.rdbuf());
    for (auto _ : state) {
        printed.str("");
        draw_log_figure(input);
    }
    std::cout.rdbuf(console);
    std::istringstream paths(printed.str());
    std::string jpg, pdf;
    std::getline(paths, jpg);
    std::getline(paths, pdf);
    state.counters["jpg_bytes"] = file_size(jpg);
    state.counters["pdf_bytes"] = file_size(pdf);
}
BENCHMARK(BM_draw_log_figure)
    ->ArgName("noise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_build_figure(benchmark::State& state) {
    enter_work_dir();
    const FigureInput input = bench_input(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(build_log_figure(input, "ornel.png"));
}
BENCHMARK(BM_build_figure)
    ->ArgName("noise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_write_jpeg(benchmark::State& state) {
    enter_work_dir();
    const auto figure = build_log_figure(bench_input(int(state.range(0))), "ornel.png");
    for (auto _ : state) write_jpeg(*figure, "bench.jpg");
    state.counters["jpg_bytes"] = file_size("bench.jpg");
}
BENCHMARK(BM_write_jpeg)
    ->ArgName("noise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_write_pdf(benchmark::State& state) {
    enter_work_dir();
    const auto figure = build_log_figure(bench_input(int(state.range(0))), "ornel.png");
    for (auto _ : state) write_pdf(*figure, "bench.pdf");
    state.counters["pdf_bytes"] = file_size("bench.pdf");
}
BENCHMARK(BM_write_pdf)
    ->ArgName("noise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Both files as draw_log_figure (and each Plot press of the window) writes them: the JPEG
// encoded beside the PDF's drawing. Compare with write_jpeg and write_pdf one after the other.
void BM_write_jpeg_and_pdf(benchmark::State& state) {
    enter_work_dir();
    const auto figure = build_log_figure(bench_input(int(state.range(0))), "ornel.png");
    for (auto _ : state) write_jpeg_and_pdf(*figure, "bench.jpg", "bench.pdf");
}
BENCHMARK(BM_write_jpeg_and_pdf)
    ->ArgName("noise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return figure_bench::run(argc, argv, "varendo-bench-figure-");
}
