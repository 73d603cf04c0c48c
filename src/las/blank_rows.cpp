// SPDX-License-Identifier: GPL-3.0-or-later
// Blank-separated rows, the common layout and the reader's hot loop, in one pass over the bytes:
// a plain decimal is converted while its token is scanned; everything else goes through
// field_value. The index and marker checks cost a compare each that is almost never true.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "data_rows.h"
#include "simd.h"

namespace las {

namespace {

struct BlankTable {
    bool blank[256] = {};
    constexpr BlankTable() {
        for (char c : {' ', '\t', '\r', '\v', '\f'}) blank[static_cast<unsigned char>(c)] = true;
    }
};
constexpr BlankTable kBlanks;

inline bool blank(char c) {
    return kBlanks.blank[static_cast<unsigned char>(c)];
}

// Set bits of a 16-bit mask, without the library call that a build for any x86-64 makes of it.
inline unsigned popcount16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}

constexpr std::size_t kNoEnd = std::numeric_limits<std::size_t>::max();

// pass_fields from `p` on, `starts` fields begun after the one it started at, the byte before p
// a blank when `after_blank`; sixteen bytes at a time first when `kSse2`.
template <bool kSse2>
inline const char* pass_fields_from(const char* p, const char* end, std::size_t fields,
                                    std::size_t& count, std::size_t starts, bool after_blank) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while they hold no line end, no field that opens with a quote and
    // not the last field to pass; the byte loop below finishes.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i double_quote = _mm_set1_epi8('"');
    const __m128i single_quote = _mm_set1_epi8('\'');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i four = _mm_set1_epi8(4);
    while (kSse2 && end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
        const unsigned line_ends = mask(_mm_cmpeq_epi8(v, newline));
        const unsigned quotes =
            mask(_mm_or_si128(_mm_cmpeq_epi8(v, double_quote), _mm_cmpeq_epi8(v, single_quote)));
        // TAB, LF, VT, FF, CR are the bytes 9 to 13; LF is no blank.
        const __m128i from_tab = _mm_sub_epi8(v, tab);
        const unsigned controls = mask(_mm_cmpeq_epi8(_mm_max_epu8(from_tab, four), four));
        const unsigned blanks = (mask(_mm_cmpeq_epi8(v, space)) | controls) & ~line_ends;
        const unsigned before = ((blanks << 1) | static_cast<unsigned>(after_blank)) & 0xFFFFu;
        const unsigned field_starts = before & ~blanks & 0xFFFFu;
        const auto begun = static_cast<std::size_t>(popcount16(field_starts));
        if (line_ends != 0 || (field_starts & quotes) != 0 || begun >= fields - starts) break;
        starts += begun;
        after_blank = (blanks >> 15) != 0;
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '\n') break;
        const bool is_blank_char = blank(c);
        const bool starts_here = after_blank & !is_blank_char;
        starts += starts_here;
        if (starts_here & ((starts == fields) | (c == '"') | (c == '\''))) {
            count += starts;
            return p;
        }
        after_blank = is_blank_char;
    }
    count += starts + 1;  // the line ends the field in progress
    return p;
}

#if defined(VARENDO_AVX2_SCAN)
// The loop of pass_fields over 32 bytes at a time, for processors with AVX2 (a build for any
// x86-64 may not use it unasked): the columns of a wide log left out are most of its bytes.
[[gnu::target("avx2,popcnt")]] const char* pass_fields_avx2(const char* p, const char* end,
                                                            std::size_t fields,
                                                            std::size_t& count) {
    std::size_t starts = 0;
    bool after_blank = false;
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i double_quote = _mm256_set1_epi8('"');
    const __m256i single_quote = _mm256_set1_epi8('\'');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i four = _mm256_set1_epi8(4);
    while (end - p >= 32) {
        _mm_prefetch(p + kPrefetchAhead, _MM_HINT_T0);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i quote =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, double_quote), _mm256_cmpeq_epi8(v, single_quote));
        const __m256i controls =
            _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(v, tab), four), four);
        const __m256i blank = _mm256_or_si256(_mm256_cmpeq_epi8(v, space), controls);
        const auto line_ends =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, newline)));
        const auto quotes = static_cast<std::uint32_t>(_mm256_movemask_epi8(quote));
        const auto blanks = static_cast<std::uint32_t>(_mm256_movemask_epi8(blank)) & ~line_ends;
        const std::uint32_t field_starts =
            ((blanks << 1) | static_cast<std::uint32_t>(after_blank)) & ~blanks;
        const auto begun = static_cast<std::size_t>(_mm_popcnt_u32(field_starts));
        if (line_ends != 0 || (field_starts & quotes) != 0 || begun >= fields - starts) break;
        starts += begun;
        after_blank = (blanks >> 31) != 0;
        p += 32;
    }
    return pass_fields_from<true>(p, end, fields, count, starts, after_blank);
}

#endif

// From `p`, the start of a field that opens with no quote, passes `fields` fields (kNoEnd: to the
// line end) and adds those passed to `count`. Stops at the start of the next field, at the line
// end, or at a field that opens with a quote (its start), which needs skip_quoted. Fields are
// counted without a branch per field: columns left out cost a scan of their bytes. Kept out of
// line: inlined, it slows the parse loop that calls it by a tenth, in logs that leave nothing out.
[[gnu::noinline]] const char* pass_fields(const char* p, const char* end, std::size_t fields,
                                          std::size_t& count) {
    switch (scan_level()) {
#if defined(VARENDO_AVX2_SCAN)
        case ScanLevel::avx2:
            return pass_fields_avx2(p, end, fields, count);
#endif
        case ScanLevel::bytes:
            return pass_fields_from<false>(p, end, fields, count, 0, false);
        default:
            return pass_fields_from<true>(p, end, fields, count, 0, false);
    }
}

// A plain decimal at or below the lowest value that needs a look: the NULL value (missing,
// except in the index) or a common marker (counted).
[[gnu::noinline]] double low_value(double value, std::size_t column, std::size_t line,
                                   double null_value, Tally& tally) {
    if (value == null_value && column != 0) return kMissing;
    tally.marker(column, line, value);
    return value;
}

// From each column, how many in a row are left out (a null column), kNoEnd for all the rest of
// the row.
std::vector<std::size_t> left_out_runs(double* const* columns, std::size_t curves) {
    std::vector<std::size_t> left_out(curves + 1, kNoEnd);
    for (std::size_t c = curves; c-- > 0;) {
        left_out[c] = columns[c] != nullptr       ? 0
                      : left_out[c + 1] == kNoEnd ? kNoEnd
                                                  : left_out[c + 1] + 1;
    }
    return left_out;
}

// `rows` with the row of the wrong size that ends at `row_end` (`values` values, on line `line`).
// Its start is found again from its end: keeping it at hand would cost the loop a register.
Rows with_bad_row(Rows rows, std::size_t line, std::size_t values, const char* chunk_begin,
                  const char* row_end, const char* next) {
    rows.bad_line = line;
    rows.bad_values = values;
    const char* row_begin = row_end;
    while (row_begin > chunk_begin && row_begin[-1] != '\n') --row_begin;
    rows.bad_begin = row_begin;
    rows.after_bad = next;
    return rows;
}

}  // namespace

template <bool kNullAmongLowValues>
Rows parse_blank_separated_rows(const char* p, const char* end, std::size_t line,
                                std::size_t curves, double null_value, double* const* columns,
                                std::size_t first_row, std::size_t capacity, Tally& tally,
                                PageRelease& release) {
    Rows rows;
    const char* const chunk_begin = p;
    const std::vector<std::size_t> left_out = left_out_runs(columns, curves);
    for (;;) {
        while (p < end && blank(*p)) ++p;
        if (p == end) return rows;
        if (*p == '\n' || *p == '#') {  // a blank line or a comment line
            const char* eol = *p == '\n' ? p : line_end(p, end);
            p = eol == end ? end : eol + 1;
            ++line;
            continue;
        }
        release.behind(p);
        const std::size_t row = first_row + rows.count;
        const bool room = rows.count < capacity;
        const char* eol = nullptr;
        std::size_t count = 0;
        for (;;) {
            if (count >= curves || columns[count] == nullptr) {
                // Columns left out: only found and counted.
                if (*p == '"' || *p == '\'') {
                    if (eol == nullptr) eol = line_end(p, end);
                    p = skip_quoted(p, eol);
                    while (p < end && !blank(*p) && *p != '\n') ++p;
                    ++count;
                } else {
                    p = pass_fields(p, end, left_out[std::min(count, curves)], count);
                }
                while (p < end && blank(*p)) ++p;
                if (p == end || *p == '\n') break;
                continue;
            }
            const char* token = p;
            double value;
            bool plain = false;
            const char* q = read_plain_decimal(p, end, plain, value);
            if (plain && (q == end || blank(*q) || *q == '\n')) {
                if (kNullAmongLowValues ? value <= kMarkerCeiling
                                        : value <= kMarkerCeiling || value == null_value)
                    [[unlikely]] {
                    value = low_value(value, count, line, null_value, tally);
                }
                p = q;
            } else {
                if (*p == '"' || *p == '\'') {
                    // The line end is looked up once per line: many quoted words on one long
                    // line must not cost a search each.
                    if (eol == nullptr) eol = line_end(p, end);
                    p = skip_quoted(p, eol);
                }
                while (p < end && !blank(*p) && *p != '\n') ++p;
                value = field_value(Token{token, p}, count, line, null_value, tally);
            }
            if (room) columns[count][row] = value;
            ++count;
            while (p < end && blank(*p)) ++p;
            if (p == end || *p == '\n') break;
        }
        const char* next = p == end ? end : p + 1;
        if (count != curves || !room) return with_bad_row(rows, line, count, chunk_begin, p, next);
        ++rows.count;
        ++line;
        p = next;
    }
}

template Rows parse_blank_separated_rows<true>(const char*, const char*, std::size_t, std::size_t,
                                               double, double* const*, std::size_t, std::size_t,
                                               Tally&, PageRelease&);
template Rows parse_blank_separated_rows<false>(const char*, const char*, std::size_t, std::size_t,
                                                double, double* const*, std::size_t, std::size_t,
                                                Tally&, PageRelease&);

}  // namespace las
