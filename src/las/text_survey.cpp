// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_survey.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "simd.h"

namespace las {

namespace {

// The count of `c` in [p, p + size): sixteen bytes a compare, where std::count takes one. Only
// the texts that no survey covers are counted so (a short text, a text rewritten without its
// lone CRs) and the ends of blocks.
std::size_t count_byte(const char* p, std::size_t size, char c) {
    std::size_t total = 0;
#if defined(__SSE2__)
    // Per byte lane, a counter that 255 rounds can't overflow, then summed.
    constexpr std::size_t kRounds = 255;
    const __m128i needle = _mm_set1_epi8(c);
    while (scan_level() != ScanLevel::bytes && size >= 16) {
        const std::size_t rounds = std::min(kRounds, size / 16);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, needle));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
        size -= rounds * 16;
    }
#endif
    return total + static_cast<std::size_t>(std::count(p, p + size, c));
}

// What one look over a block of a text finds for its TextSurvey.
struct BlockSurvey {
    std::size_t lines = 0;  // LF in the block
    bool lone_cr = false;   // a CR followed, inside the block, by something other than LF
    bool cr_last = false;   // the block ends with a CR, which the next block's first byte decides
    bool tildes_full = false;  // more ~ than the survey holds
};

// survey_block's findings over a block, fed 64 bytes at a time as bit masks (bit i: byte p[i])
// where a piece holds a ~ or a CR, and byte by byte at the block's end.
class BlockLook {
  public:
    BlockLook(const char* block, std::size_t size, std::size_t at, std::vector<std::size_t>* tildes)
        : block_(block), end_(block + size), at_(at), tildes_(tildes) {}

    const char* end() const { return end_; }
    BlockSurvey& found() { return found_; }

    void tilde(const char* t) {
        if (tildes_ == nullptr) return;
        if (tildes_->size() == TextSurvey::kMaxTildes) {
            found_.tildes_full = true;
            tildes_ = nullptr;
            return;
        }
        tildes_->push_back(at_ + static_cast<std::size_t>(t - block_));
    }

    // The ~ and CR of the 64 bytes at `p`, `lf` their LF; false at a lone CR.
    bool piece(const char* p, std::uint64_t tildes, std::uint64_t crs, std::uint64_t lf) {
        for (; tildes != 0; tildes &= tildes - 1) tilde(p + std::countr_zero(tildes));
        if (crs == 0) return true;
        std::uint64_t followed = lf >> 1;  // bit i: byte p[i + 1] is LF
        constexpr std::uint64_t kLast = std::uint64_t{1} << 63;
        if (p + 64 < end_) {
            if (p[64] == '\n') followed |= kLast;
        } else if ((crs & kLast) != 0) {
            found_.cr_last = true;
            crs &= ~kLast;
        }
        found_.lone_cr = (crs & ~followed) != 0;
        return !found_.lone_cr;
    }

    // The bytes from `p` to the block's end, one at a time.
    void rest(const char* p) {
        for (; p < end_; ++p) {
            if (*p == '\n') {
                ++found_.lines;
            } else if (*p == '~') {
                tilde(p);
            } else if (*p == '\r') {
                if (p + 1 == end_) {
                    found_.cr_last = true;
                } else if (p[1] != '\n') {
                    found_.lone_cr = true;
                    return;
                }
            }
        }
    }

  private:
    const char* block_;
    const char* end_;
    std::size_t at_;
    std::vector<std::size_t>* tildes_;
    BlockSurvey found_;
};

#if defined(__SSE2__)
// The bytes of the 64 at `v` that equal `c`, as a mask.
inline std::uint64_t mask_of(const __m128i (&v)[4], __m128i c) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        mask |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[k], c))))
                << (16 * k);
    }
    return mask;
}

BlockSurvey survey_sse2(BlockLook look, const char* p) {
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i tilde = _mm_set1_epi8('~');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; look.end() - p >= 64; p += 64) {
        _mm_prefetch(p + kPrefetchAhead, _MM_HINT_T0);
        __m128i v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const std::uint64_t lf = mask_of(v, newline);
        look.found().lines += static_cast<std::size_t>(std::popcount(lf));
        const std::uint64_t tildes = mask_of(v, tilde);
        const std::uint64_t crs = mask_of(v, cr);
        if ((tildes | crs) != 0 && !look.piece(p, tildes, crs, lf)) return look.found();
    }
    look.rest(p);
    return look.found();
}
#endif

#if defined(VARENDO_AVX2_SCAN)
// The bytes of the 64 in `a` and `b` that equal those of `c`, as a mask.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t mask_of(__m256i a, __m256i b,
                                                                         __m256i c) {
    return static_cast<std::uint64_t>(
               static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, c)))) |
           static_cast<std::uint64_t>(
               static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, c))))
               << 32;
}

[[gnu::target("avx2,popcnt")]] BlockSurvey survey_avx2(BlockLook look, const char* p) {
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i tilde = _mm256_set1_epi8('~');
    const __m256i cr = _mm256_set1_epi8('\r');
    for (; look.end() - p >= 64; p += 64) {
        _mm_prefetch(p + kPrefetchAhead, _MM_HINT_T0);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const std::uint64_t lf = mask_of(a, b, newline);
        look.found().lines += static_cast<std::size_t>(_mm_popcnt_u64(lf));
        const __m256i special =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, tilde), _mm256_cmpeq_epi8(a, cr)),
                            _mm256_or_si256(_mm256_cmpeq_epi8(b, tilde), _mm256_cmpeq_epi8(b, cr)));
        if (_mm256_testz_si256(special, special)) continue;
        if (!look.piece(p, mask_of(a, b, tilde), mask_of(a, b, cr), lf)) return look.found();
    }
    look.rest(p);
    return look.found();
}
#endif

// One pass over [p, p + size), the block at offset `at` of its text: counts its LF, appends the
// offsets of its ~ to `tildes` while it holds fewer than TextSurvey::kMaxTildes (none when null),
// and stops at the first lone CR. The three searches share each load of the bytes.
BlockSurvey survey_block(const char* p, std::size_t size, std::size_t at,
                         std::vector<std::size_t>* tildes) {
    const BlockLook look(p, size, at, tildes);
#if defined(VARENDO_AVX2_SCAN)
    if (scan_level() == ScanLevel::avx2) return survey_avx2(look, p);
#endif
#if defined(__SSE2__)
    if (scan_level() != ScanLevel::bytes) return survey_sse2(look, p);
#endif
    BlockLook bytes = look;
    bytes.rest(p);
    return bytes.found();
}

}  // namespace

bool survey_text(std::string_view text, const MappedFile* through, TextSurvey& survey) {
    survey = {text.data(), {}, true, {0}, true};
    bool lone = false;
    bool cr_last = false;  // the block before ended with a CR
    const auto look = [&](const char* p, std::size_t size, const char* at) {
        if (cr_last && *p != '\n') {
            lone = true;
            return false;
        }
        const BlockSurvey found = survey_block(p, size, static_cast<std::size_t>(at - text.data()),
                                               survey.tildes_complete ? &survey.tildes : nullptr);
        if (found.tildes_full) {
            survey.tildes = {};
            survey.tildes_complete = false;
        }
        survey.lines.push_back(survey.lines.back() + found.lines);
        lone = found.lone_cr;
        cr_last = found.cr_last;
        return !lone;
    };
    if (through != nullptr && through->mapped()) {
        scan_blocks(text.data(), text.data() + text.size(), through, look);
    } else {
        // In place, still a block at a time: the survey counts per block.
        for (std::size_t at = 0; at < text.size(); at += kScanBlock) {
            const char* block = text.data() + at;
            if (!look(block, std::min(kScanBlock, text.size() - at), block)) break;
        }
    }
    if (!lone && !cr_last) return false;
    survey = {};
    return true;
}

std::size_t count_line_ends(const char* begin, const char* end, const MappedFile* through,
                            const TextSurvey* survey) {
    if (survey != nullptr && survey->lines_complete && begin <= end) {
        // Whole blocks from the survey, the part of a block before each end read again.
        const auto before = [&](const char* p) {
            const std::size_t k = static_cast<std::size_t>(p - survey->text) / kScanBlock;
            return survey->lines[k] + count_line_ends(survey->text + k * kScanBlock, p, through);
        };
        return before(end) - before(begin);
    }
    std::size_t lines = 0;
    scan_blocks(begin, end, through, [&](const char* block, std::size_t size, const char*) {
        lines += count_byte(block, size, '\n');
        return true;
    });
    return lines;
}

}  // namespace las
