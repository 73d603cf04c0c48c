// SPDX-License-Identifier: GPL-3.0-or-later
// bench_las_read FILE.las [RUNS]: the LAS reader's throughput against the floor, a plain loop on
// one core that reads the same file and parses every token of its data section with
// std::from_chars. Runs the two in turn RUNS times (default 7) and prints every run, the medians,
// their ratio, and the peak memory of one read_las of the file in a process of its own.
//
// bench_las_read --peak FILE.las: reads the file once and prints the process's peak resident
// memory (what the first form runs in a child process).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "las.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct FloorResult {
    std::size_t tokens = 0;
    double sum = 0.0;
};

// The floor: read the whole file, find the ~A line, parse each blank-separated token.
FloorResult floor_loop(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::perror(path);
        std::exit(1);
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    text.resize(got);

    FloorResult result;
    std::size_t start = text.find("\n~A");
    start = start == std::string::npos ? text.size() : text.find('\n', start + 1);
    const char* p = text.data() + (start == std::string::npos ? text.size() : start);
    const char* end = text.data() + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        const char* token = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
        if (token == p) break;
        double value = 0.0;
        std::from_chars(token, p, value);
        result.sum += value;
        ++result.tokens;
    }
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

long peak_kib_of_child(const char* self, const char* path) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "--peak", path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        try {
            const las::LasLog log = las::read_las(argv[2]);
            struct rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("rows %zu, curves %zu, peak %ld KiB\n", log.row_count(),
                        log.curves().size(), usage.ru_maxrss);
            return 0;
        } catch (const las::LasError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(
            stderr,
            "usage: bench_las_read FILE.las [RUNS]\n       bench_las_read --peak FILE.las\n");
        return 2;
    }
    const char* path = argv[1];
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 7;

    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    const double megabytes = static_cast<double>(probe.tellg()) / 1e6;
    std::printf("file %s: %.1f MB; load average at start %s; %u cores\n", path, megabytes,
                load_average().c_str(),
                std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))));

    floor_loop(path);  // warm the page cache: both contenders read from memory
    std::vector<double> floor_rates, reader_rates;
    for (int run = 1; run <= runs; ++run) {
        Clock::time_point start = Clock::now();
        const FloorResult floor = floor_loop(path);
        const double floor_seconds = seconds_since(start);

        start = Clock::now();
        const las::LasLog log = las::read_las(path);
        const double reader_seconds = seconds_since(start);

        const std::size_t values = log.row_count() * log.curves().size();
        if (values != floor.tokens) {
            std::fprintf(stderr, "the reader gave %zu values where the floor counted %zu tokens\n",
                         values, floor.tokens);
            return 1;
        }
        floor_rates.push_back(megabytes / floor_seconds);
        reader_rates.push_back(megabytes / reader_seconds);
        std::printf("run %d: floor %7.1f MB/s (%.3f s), reader %7.1f MB/s (%.3f s), ratio %.2f\n",
                    run, floor_rates.back(), floor_seconds, reader_rates.back(), reader_seconds,
                    reader_rates.back() / floor_rates.back());
    }
    const double floor_median = median(floor_rates);
    const double reader_median = median(reader_rates);
    std::printf("median of %d runs: floor %.1f MB/s, reader %.1f MB/s, ratio %.2f\n", runs,
                floor_median, reader_median, reader_median / floor_median);

    std::fflush(stdout);
    const long peak = peak_kib_of_child("/proc/self/exe", path);
    if (peak < 0) {
        std::printf("peak memory: could not be measured\n");
    } else {
        std::printf("peak memory of read_las in its own process: %.1f MiB (limit 250 MiB)\n",
                    static_cast<double>(peak) / 1024.0);
    }
    std::printf("load average at end %s\n", load_average().c_str());
    return 0;
}
