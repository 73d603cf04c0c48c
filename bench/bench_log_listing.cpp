// SPDX-License-Identifier: GPL-3.0-or-later
// The window's curve listing (list_log_curves) on the demo's two logs and on logs of about
// 100 MB, LAS and CSV: only the header is read, so the time must not grow with the log.
// bench_log_listing DEMO_INPUT_DIR BIG.las BIG.csv [benchmark options]; BIG.csv is written here
// when missing (bench/bench_log_listing.sh makes BIG.las with generate_las).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_listing.h"

namespace fs = std::filesystem;

namespace {

// A CSV log of depth and 11 curves, about 100 MB: header row, units row, rows of numbers.
void write_big_csv(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "MD";
    for (int c = 1; c <= 11; ++c) out << ",C" << c;
    out << "\nm";
    for (int c = 1; c <= 11; ++c) out << ",u";
    out << '\n';
    char row[256];
    for (int i = 0; i < 1'000'000; ++i) {
        const double depth = 1000.0 + i * 0.1524;
        int n = std::snprintf(row, sizeof row, "%.4f", depth);
        for (int c = 1; c <= 11; ++c) {
            n += std::snprintf(row + n, sizeof row - n, ",%.4f", (i % 997) * 0.37 + c);
        }
        row[n++] = '\n';
        out.write(row, n);
    }
}

void list(benchmark::State& state, const fs::path& path) {
    std::size_t curves = 0;
    for (auto _ : state) {
        const std::vector<log_plot::CurveHeader> listed = log_plot::list_log_curves(path);
        curves = listed.size();
        benchmark::DoNotOptimize(listed.data());
    }
    if (curves == 0) state.SkipWithError(("no curves listed from " + path.string()).c_str());
    state.counters["curves"] = static_cast<double>(curves);
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_log_listing DEMO_INPUT_DIR BIG.las BIG.csv [options]\n");
        return 2;
    }
    const fs::path demo = argv[1];
    const fs::path big_las = argv[2];
    const fs::path big_csv = argv[3];
    if (!fs::exists(big_csv)) write_big_csv(big_csv);
    argv[3] = argv[0];  // the benchmark library reads the options after the three paths
    argc -= 3;
    argv += 3;

    const std::vector<std::pair<std::string, fs::path>> logs{
        {"demo.las", demo / "demo.las"},
        {"demo_table.csv", demo / "demo_table.csv"},
        {"100MB.las", big_las},
        {"100MB.csv", big_csv},
    };
    for (const auto& [name, path] : logs) {
        benchmark::RegisterBenchmark(("list_log_curves/" + name).c_str(), list, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
