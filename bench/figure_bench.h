// SPDX-License-Identifier: GPL-3.0-or-later
// What the figure benchmarks share: the generated 1,000,000-row log, a work folder with a logo,
// and the program's main (a QApplication around Google Benchmark's runner).
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "las.h"
#include "pdf_opener.h"

namespace figure_bench {

inline constexpr int rows = 1000000;

// DEPT from 1000 m in steps of 1 mm and one curve per name. Kind 0 ("walk") looks like real
// logs: a random walk with noise, one missing value in a thousand. Kind 1 ("noise") is the worst
// case for drawing: white noise across the whole track, one missing value in a hundred.
inline las::LasLog generated_log(const std::vector<const char*>& names, int kind) {
    las::LasLog made;
    std::mt19937_64 random(42);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> depth(rows);
    for (int i = 0; i < rows; ++i) depth[i] = 1000.0 + i * 0.001;
    made.append_curve("DEPT", depth, "M");
    for (const char* name : names) {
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

// Moves into a fresh temporary folder "<prefix>XXXXXX" (once per process) holding a plain logo
// of 400 x `logo_height` pixels, and keeps the PDF viewer from starting.
inline void enter_work_dir(const std::string& prefix, int logo_height) {
    static bool entered = false;
    if (entered) return;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
    std::filesystem::current_path(pattern);
    QImage logo(400, logo_height, QImage::Format_ARGB32);
    logo.fill(QColor(0, 120, 170));
    logo.save("ornel.png", "PNG");
    log_plot::set_pdf_opener([](const std::string&) {});
    entered = true;
}

// Runs the benchmarks inside a QApplication (offscreen unless told otherwise), then removes the
// work folder that enter_work_dir made.
inline int run(int argc, char** argv, const std::string& prefix) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::filesystem::path work = std::filesystem::current_path();
    if (work.filename().string().starts_with(prefix)) std::filesystem::remove_all(work);
    return 0;
}

}  // namespace figure_bench
