// SPDX-License-Identifier: GPL-3.0-or-later
// The vector instructions of the scans over a text (internal to the module): SSE2 wherever the
// build targets it, AVX2 on x86-64 in functions marked for it, used only where the processor has
// it (__builtin_cpu_supports). The level the scans take is chosen once, and a test may lower it
// so that each level's code runs on any machine.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VARENDO_AVX2_SCAN 1
#endif

namespace las {

// The instructions a scan uses: one byte at a time, 16 with SSE2, 32 with AVX2.
enum class ScanLevel { bytes, sse2, avx2 };

// The most that this build and this processor can do.
inline ScanLevel best_scan_level() {
#if defined(VARENDO_AVX2_SCAN)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return ScanLevel::avx2;
#endif
#if defined(__SSE2__)
    return ScanLevel::sse2;
#else
    return ScanLevel::bytes;
#endif
}

namespace detail {
inline ScanLevel scan_level = best_scan_level();
}  // namespace detail

// The level every scan takes.
inline ScanLevel scan_level() {
    return detail::scan_level;
}

// Makes the scans take `level`, or the best there is when that is less; for tests, before any
// read runs (the level is read without a lock). Returns the level now taken.
inline ScanLevel set_scan_level_for_testing(ScanLevel level) {
    const ScanLevel best = best_scan_level();
    detail::scan_level = static_cast<int>(level) < static_cast<int>(best) ? level : best;
    return detail::scan_level;
}

}  // namespace las

namespace las {
// How far ahead a scan over a long text asks for the bytes it reads next: the next page, which
// the processor's own prefetcher, stopping at the end of each 4 KB page, would wait for.
inline constexpr int kPrefetchAhead = 4096;
}  // namespace las
