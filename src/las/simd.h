// SPDX-License-Identifier: GPL-3.0-or-later
// The vector instructions of the scans over a text (internal to the module): SSE2 wherever the
// build targets it, AVX2 on x86-64 in functions marked for it, used only where the processor has
// it (__builtin_cpu_supports).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VARENDO_AVX2_SCAN 1
#endif

#if defined(VARENDO_AVX2_SCAN)
namespace las {
// The processor has AVX2 (and so POPCNT), asked once.
inline const bool kHasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}  // namespace las
#endif

namespace las {
// How far ahead a scan over a long text asks for the bytes it reads next: the next page, which
// the processor's own prefetcher, stopping at the end of each 4 KB page, would wait for.
inline constexpr int kPrefetchAhead = 4096;
}  // namespace las
