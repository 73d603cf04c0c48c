// bench_header_figure: the whole figure phase (draw_log_figure: figure, folder, JPEG, PDF; no
// viewer) of the classic (header:0) and the header style (header:1) on one generated log of
// 1,000,000 rows, with the tracks of bench_figure (auto:0, "gamma" and "res") and with automatic
// tracks (auto:1), for which the header style works out each curve's own range. Compare the
// styles with
//   bench_header_figure --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
// whose medians are taken over runs of the two styles in turn.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "figure.h"
#include "las.h"
#include "pdf_opener.h"
#include "track_scales.h"

namespace fs = std::filesystem;

namespace {

constexpr int rows = 1000000;

// DEPT from 1000 m in steps of 1 mm and four curves that wander like real logs (as bench_figure's
// walk), one missing value in a thousand: in both styles the curves cross their whole track.
const las::LasLog& generated_log() {
    static las::LasLog log = [] {
        las::LasLog made;
        std::mt19937_64 random(42);
        std::normal_distribution<double> step(0.0, 1.0);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        std::vector<double> depth(rows);
        for (int i = 0; i < rows; ++i) depth[i] = 1000.0 + i * 0.001;
        made.append_curve("DEPT", depth, "M");
        for (const char* name : {"CALI", "GR", "ILD", "ILM"}) {
            std::vector<double> values(rows);
            double level = 50.0;
            for (int i = 0; i < rows; ++i) {
                level = std::clamp(level + 0.05 * step(random), 5.0, 150.0);
                values[i] = uniform(random) < 0.001 ? NAN : level + 3.0 * step(random);
            }
            made.append_curve(name, values, "UNIT");
        }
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
    static bool entered = false;
    if (entered) return;
    std::string pattern =
        (fs::temp_directory_path() / "varendo-bench-header-figure-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
    fs::current_path(pattern);
    QImage logo(400, 160, QImage::Format_ARGB32);
    logo.fill(QColor(0, 120, 170));
    logo.save("ornel.png", "PNG");
    set_pdf_opener([](const std::string&) {});
    entered = true;
}

void BM_draw_figure(benchmark::State& state) {
    enter_work_dir();
    const FigureInput input = bench_input(
        state.range(0) == 0 ? FigureStyle::classic : FigureStyle::header, state.range(1) != 0);
    std::ostringstream printed;
    std::streambuf* console = std::cout.rdbuf(printed.rdbuf());
    for (auto _ : state) {
        printed.str("");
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
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const fs::path work = fs::current_path();
    if (work.filename().string().starts_with("varendo-bench-header-figure-")) fs::remove_all(work);
    return 0;
}
