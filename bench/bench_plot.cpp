// SPDX-License-Identifier: GPL-3.0-or-later
// bench_plot LOG.las DEMO_DIR [RUNS]: the whole headless plot against reading the log alone.
//
// 1. In a temporary working directory that plots LOG.las (every sample, four curves, one log
//    track), runs in turn RUNS times (default 7): read_las of LOG.las in this process; a process
//    that only reads LOG.las (this program with --read), wall time from start to exit; and
//    varendo-plot for the same file, likewise. Prints every run, the medians, the ratios of the
//    plot to both reading times and the size of the PDF. A fresh process pays for its page
//    faults as varendo-plot does, so the process-to-process ratio is the like-for-like one.
// 2. Copies DEMO_DIR (config.txt, ornel.png, input_files/) to a temporary folder and times
//    varendo-plot there RUNS times; prints the median.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "las.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs a program in the current directory, its output into files; wall seconds.
double time_command(std::vector<std::string> args) {
    const std::string program = args.front();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed in %s; see stdout.txt and stderr.txt there\n",
                     program.c_str(), fs::current_path().c_str());
        std::exit(1);
    }
    return seconds;
}

// The newest PDF under output_files.
fs::path newest_pdf() {
    fs::path best;
    fs::file_time_type best_time = fs::file_time_type::min();
    for (const auto& e : fs::recursive_directory_iterator("output_files")) {
        if (e.path().extension() == ".pdf" && e.last_write_time() >= best_time) {
            best = e.path();
            best_time = e.last_write_time();
        }
    }
    return best;
}

const char* const big_log_settings =
    "[INPUT]\ntype = LAS\nfile = big.las\n"
    "[OUTPUT]\ndirectory = output_files\n"
    "[CURVES]\nindex = DEPT\n"
    "[TRACK1]\nscale = linear\ntype = auto\nchan1 = C1\nchan2 = C2\nusermin = 0\nusermax = 1\n"
    "[TRACK2]\nscale = log\ntype = res\nchan1 = C3\nchan2 = C7\nusermin = 0\nusermax = 1\n"
    "[TRACKS]\nnumber = 2\n"
    "[DEPTHS]\nmin = 0\nmax = 1000000\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") {
        return las::read_las(argv[2]).row_count() > 0 ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_plot LOG.las DEMO_DIR [RUNS]\n");
        return 2;
    }
    const fs::path log_path = fs::absolute(argv[1]);
    const fs::path demo_dir = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    const fs::path work = fs::temp_directory_path() / "varendo_bench_plot";
    fs::remove_all(work);
    fs::create_directories(work / "big" / "input_files");
    fs::create_symlink(log_path, work / "big" / "input_files" / "big.las");
    fs::copy_file(demo_dir / "ornel.png", work / "big" / "ornel.png");
    std::ofstream(work / "big" / "config.txt") << big_log_settings;
    fs::copy(demo_dir, work / "demo", fs::copy_options::recursive);
    fs::remove_all(work / "demo" / "output_files");

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%s, %ju bytes, %d runs\n", log_path.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(log_path)), runs);
    fs::current_path(work / "big");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> reads, read_processes, plots;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        std::size_t rows = 0;
        {
            const las::LasLog log = las::read_las(log_path);
            rows = log.row_count();
        }
        reads.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        read_processes.push_back(time_command({self, "--read", log_path.string()}));
        plots.push_back(time_command({VARENDO_PLOT}));
        std::printf(
            "run %d: read_las %.3f s (%zu rows)  reading process %.3f s  varendo-plot %.3f s\n",
            i + 1, reads.back(), rows, read_processes.back(), plots.back());
    }
    const double read_median = median(reads);
    const double process_median = median(read_processes);
    const double plot_median = median(plots);
    const auto pdf = newest_pdf();
    std::printf("medians: read_las %.3f s, reading process %.3f s, varendo-plot %.3f s\n",
                read_median, process_median, plot_median);
    std::printf("varendo-plot / reading process %.2f, varendo-plot / read_las %.2f (limit 2.5)\n",
                plot_median / process_median, plot_median / read_median);
    std::printf("PDF %s: %ju bytes (limit 1000000)\n", pdf.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(pdf)));

    fs::current_path(work / "demo");
    std::vector<double> demo;
    for (int i = 0; i < runs; ++i) demo.push_back(time_command({VARENDO_PLOT}));
    std::printf("demo log: median varendo-plot %.3f s over %d runs (limit 0.333)\n", median(demo),
                runs);
    fs::current_path(work.parent_path());
    fs::remove_all(work);
    return 0;
}
