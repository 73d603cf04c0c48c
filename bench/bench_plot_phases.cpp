// SPDX-License-Identifier: GPL-3.0-or-later
// bench_plot_phases PLOT_A PLOT_B RUNS DIR...: two builds of varendo-plot as whole processes,
// side by side, and where A's time goes.
//
// In each working directory DIR, runs A and B in turn RUNS times each (A B, then B A, and so
// on, after one warm-up run of each), every run with a fresh output folder. Prints for each DIR
// the median wall and processor time of A and of B, the median of the ratios A / B of the pairs
// (the figure that holds when the machine's speed drifts during the run), and the median of each
// phase that A reports on standard error with VARENDO_PHASE_TIMES set to its launch time. The
// rest of A's wall time after the last phase is its exit. A build that reports no phases (an
// older one) is only timed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double now_seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Run {
    double wall = 0.0;
    double cpu = 0.0;                                    // user and system
    std::vector<std::pair<std::string, double>> phases;  // in the order reported
    double before_main_cpu = -1.0;
};

// Phases written by the program: "phase SECONDS NAME" and "processor SECONDS before main".
void read_phases(const fs::path& file, Run& run) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name;
        double seconds = 0.0;
        if (!(words >> kind >> seconds)) continue;
        std::getline(words >> std::ws, name);
        if (kind == "phase") run.phases.emplace_back(name, seconds);
        if (kind == "processor") run.before_main_cpu = seconds;
    }
}

// One run of `program` in `dir`, its output into files there.
Run run_once(const std::string& program, const fs::path& dir) {
    fs::remove_all(dir / "output_files");
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "VARENDO_PHASE_TIMES=", 20) != 0) env_text.emplace_back(*e);
    }
    env_text.emplace_back();  // the launch time, set last
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    const fs::path home = fs::current_path();
    fs::current_path(dir);
    timespec launch{};
    clock_gettime(CLOCK_REALTIME, &launch);
    env_text.back() =
        "VARENDO_PHASE_TIMES=" +
        std::to_string(static_cast<long long>(launch.tv_sec) * 1000000000LL + launch.tv_nsec);
    env[env.size() - 2] = env_text.back().data();
    const double start = now_seconds(CLOCK_MONOTONIC);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    fs::current_path(home);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "can't start %s: %s\n", program.c_str(), std::strerror(spawned));
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.wall = now_seconds(CLOCK_MONOTONIC) - start;
    const auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    run.cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed in %s; see stdout.txt and stderr.txt there\n",
                     program.c_str(), dir.c_str());
        std::exit(1);
    }
    read_phases(err, run);
    return run;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

void compare(const std::string& a, const std::string& b, int runs, const fs::path& dir) {
    run_once(a, dir);  // warm-up: the page cache, the loader's caches
    run_once(b, dir);
    std::vector<Run> as, bs;
    const std::string load_before = load_average();
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            as.push_back(run_once(a, dir));
            bs.push_back(run_once(b, dir));
        } else {
            bs.push_back(run_once(b, dir));
            as.push_back(run_once(a, dir));
        }
    }
    std::vector<double> wall_a, wall_b, cpu_a, cpu_b, ratio;
    for (int i = 0; i < runs; ++i) {
        wall_a.push_back(as[i].wall);
        wall_b.push_back(bs[i].wall);
        cpu_a.push_back(as[i].cpu);
        cpu_b.push_back(bs[i].cpu);
        ratio.push_back(as[i].wall / bs[i].wall);
    }
    std::printf("%s: %d pairs, load average (1, 5 min) %s before, %s after\n",
                dir.filename().c_str(), runs, load_before.c_str(), load_average().c_str());
    std::printf("  whole process, wall: A %.4f s  B %.4f s  A/B %.3f (median of the pairs)\n",
                median(wall_a), median(wall_b), median(ratio));
    std::printf("  whole process, user + system: A %.4f s  B %.4f s\n", median(cpu_a),
                median(cpu_b));
    if (as.front().phases.empty()) return;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> phases;
    std::vector<double> rest, before_main_cpu;
    for (const Run& r : as) {
        double sum = 0.0;
        for (const auto& [name, seconds] : r.phases) {
            if (phases.count(name) == 0) order.push_back(name);
            phases[name].push_back(seconds);
            sum += seconds;
        }
        rest.push_back(r.wall - sum);
        if (r.before_main_cpu >= 0.0) before_main_cpu.push_back(r.before_main_cpu);
    }
    std::printf("  where A's time goes (medians):\n");
    for (const std::string& name : order)
        std::printf("    %-36s %.4f s\n", name.c_str(), median(phases[name]));
    std::printf("    %-36s %.4f s\n", "exit (the rest of the wall time)", median(rest));
    if (!before_main_cpu.empty()) {
        std::printf("    %-36s %.4f s\n", "processor time before main", median(before_main_cpu));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_plot_phases PLOT_A PLOT_B RUNS DIR...\n");
        return 2;
    }
    const int runs = std::atoi(argv[3]);
    if (runs < 1) {
        std::fprintf(stderr, "bench_plot_phases: RUNS must be 1 or more\n");
        return 2;
    }
    std::printf("A = %s\nB = %s\n", argv[1], argv[2]);
    for (int i = 4; i < argc; ++i) compare(argv[1], argv[2], runs, fs::absolute(argv[i]));
    return 0;
}
