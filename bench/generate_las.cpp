// SPDX-License-Identifier: GPL-3.0-or-later
// generate_las [--per-curve] [--width W] ROWS CURVES OUT.las: a deterministic LAS 2.0 log for the
// reading benchmark, laid out as logging software writes it: four decimals, right-aligned columns
// of W characters (default 8), a few missing values. With --per-curve each curve draws from a
// generator of its own, so that C1 to C4 hold the same values in a log of 5 curves and in one of
// 300.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// xorshift64*: the same numbers on every machine and every run.
std::uint64_t next(std::uint64_t& state) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ULL;
}

void append_fixed(std::string& out, double value, int decimals, std::size_t width) {
    char buffer[64];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const auto length = static_cast<std::size_t>(ptr - buffer);
    out.append(width > length ? width - length : 1, ' ');
    out.append(buffer, length);
}

}  // namespace

int main(int argc, char** argv) {
    const bool per_curve = argc > 1 && std::string(argv[1]) == "--per-curve";
    if (per_curve) {
        --argc;
        ++argv;
    }
    std::size_t width = 8;
    if (argc > 2 && std::string(argv[1]) == "--width") {
        width = static_cast<std::size_t>(std::atoi(argv[2]));
        argc -= 2;
        argv += 2;
    }
    if (argc != 4 || width < 1 || width > 40) {
        std::fprintf(stderr, "usage: generate_las [--per-curve] [--width W] ROWS CURVES OUT.las\n");
        return 2;
    }
    const long long rows = std::atoll(argv[1]);
    const int curves = std::atoi(argv[2]);
    if (rows < 0 || curves < 1) {
        std::fprintf(stderr, "generate_las: ROWS must be 0 or more and CURVES 1 or more\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    const double step = 0.1524;
    std::string out =
        "~Version information\n"
        " VERS.                  2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
        " WRAP.                   NO : ONE LINE PER DEPTH STEP\n"
        "~Well information\n"
        " STRT.M           1000.0000 : START DEPTH\n";
    out += " STOP.M           ";
    append_fixed(out, 1000.0 + step * static_cast<double>(rows > 0 ? rows - 1 : 0), 4, 9);
    out +=
        " : STOP DEPTH\n"
        " STEP.M              0.1524 : STEP\n"
        " NULL.             -999.25 : NULL VALUE\n"
        " COMP.      Benchmark Co : COMPANY\n"
        " WELL.         BENCH-1 : WELL\n"
        "~Curve information\n"
        " DEPT.M                    : depth\n";
    for (int c = 1; c < curves; ++c)
        out += " C" + std::to_string(c) + ".OHMM             : curve\n";
    out += "~A\n";

    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::vector<std::uint64_t> states(static_cast<std::size_t>(curves));
    for (std::size_t c = 0; c < states.size(); ++c) states[c] = 0x9E3779B97F4A7C15ULL + 7919 * c;
    for (long long r = 0; r < rows; ++r) {
        append_fixed(out, 1000.0 + step * static_cast<double>(r), 4, 10);
        for (int c = 1; c < curves; ++c) {
            const std::uint64_t x = next(per_curve ? states[static_cast<std::size_t>(c)] : state);
            if (x % 200 == 0) {
                out.append(std::max<std::size_t>(width, 10) - 7, ' ');
                out += "-999.25";  // about one value in 200 is missing
                continue;
            }
            // Magnitudes as in real logs: fractions, tens, hundreds, thousands.
            const double scale = c % 4 == 0 ? 1.0 : c % 4 == 1 ? 150.0 : c % 4 == 2 ? 3.0 : 2000.0;
            append_fixed(out, scale * static_cast<double>(x >> 11) / 9007199254740992.0, 4, width);
        }
        out += '\n';
        if (out.size() > (1u << 22)) {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), file);
    if (std::fclose(file) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
