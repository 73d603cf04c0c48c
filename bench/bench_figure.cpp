// bench_figure: the figure phase of a plot on a generated log of 1,000,000 rows, whole
// (draw_log_figure: figure, folder, JPEG, PDF; no viewer) and step by step. Run it with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians. The counters
// give the sizes of the files written; /noise:0 is a log like real ones, /noise:1 white noise.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "figure.h"
#include "las.h"
#include "log_figure.h"
#include "pdf_opener.h"

namespace fs = std::filesystem;

namespace {

constexpr int rows = 1000000;

// DEPT from 1000 m in steps of 1 mm and four curves. Kind 0 ("walk") looks like real logs: a
// random walk with noise, one missing value in a thousand. Kind 1 ("noise") is the worst case
// for drawing: white noise across the whole track, one missing value in a hundred.
const las::LasLog& generated_log(int kind) {
    static std::map<int, las::LasLog> logs;
    auto found = logs.find(kind);
    if (found != logs.end()) return found->second;
    las::LasLog& made = logs[kind];
    std::mt19937_64 random(42);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> depth(rows);
    for (int i = 0; i < rows; ++i) depth[i] = 1000.0 + i * 0.001;
    made.append_curve("DEPT", depth, "M");
    for (const char* name : {"GR", "RHOB", "ILD", "ILM"}) {
        std::vector<double> values(rows);
        double level = 50.0;
        for (int i = 0; i < rows; ++i) {
            if (kind == 0) {
                level = std::clamp(level + 0.05 * step(random), 5.0, 150.0);
                values[i] = uniform(random) < 0.001 ? NAN : level + 3.0 * step(random);
            } else {
                values[i] = uniform(random) < 0.01 ? NAN : 200.0 * uniform(random);
            }
        }
        made.append_curve(name, values, "UNIT");
    }
    return made;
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
    static bool entered = false;
    if (entered) return;
    std::string pattern = (fs::temp_directory_path() / "varendo-bench-figure-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
    fs::current_path(pattern);
    QImage logo(400, 120, QImage::Format_ARGB32);
    logo.fill(QColor(0, 120, 170));
    logo.save("ornel.png", "PNG");
    set_pdf_opener([](const std::string&) {});
    entered = true;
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
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const fs::path work = fs::current_path();
    if (work.filename().string().starts_with("varendo-bench-figure-")) fs::remove_all(work);
    return 0;
}
