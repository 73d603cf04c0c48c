// Reading the data section: the hot loop of the reader. An unwrapped section of some size is cut
// at a line end into two halves that two threads parse straight into the final columns.
#include "data_section.h"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VARENDO_AVX2_SCAN 1
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#include "las.h"
#include "las_text.h"
#include "mapped_file.h"

namespace las {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kParallelBytes = std::size_t{1} << 22;

struct Token {
    const char* begin;
    const char* end;
};

const char* line_end(const char* p, const char* end) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return nl ? static_cast<const char*>(nl) : end;
}

// Blank lines and # comment lines may stand anywhere in the data.
bool is_content_line(const char* p, const char* eol) {
    while (p < eol && is_blank(*p)) ++p;
    return p < eol && *p != '#';
}

bool only_blank_or_comment_lines(const char* p, const char* end) {
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) return false;
        p = eol + 1;
    }
    return true;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-1234.5678") of at most 15 digits: the digits as a whole number, divided by a
// power of ten. Both are exact doubles, so the one rounding of the division gives the correctly
// rounded value, the same as from_chars. Anything else goes to from_chars.
bool plain_decimal(const char* p, const char* end, double& value) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
            ++count;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15) return false;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The token as a number; false for text (a word, ****, a quoted text, an empty field).
bool token_number(Token t, double& value) {
    if (plain_decimal(t.begin, t.end, value)) return true;
    const char* b = t.begin;
    if (b < t.end && *b == '+') ++b;  // from_chars refuses a leading plus
    auto [ptr, ec] = std::from_chars(b, t.end, value);
    return ec == std::errc() && ptr == t.end;
}

// The largest of the common markers: only values at or below it need the marker check.
constexpr double kMarkerCeiling = -999.0;

// What one chunk met besides numbers, per column. Filled off the fast path only: text fields
// always go through from_chars, and every marker lies at or below kMarkerCeiling.
class Tally {
  public:
    explicit Tally(std::size_t curves) : columns_(curves) {}

    [[gnu::cold]] [[gnu::noinline]] void text(std::size_t column, std::size_t line, Token t) {
        if (column >= columns_.size() || t.begin == t.end) return;  // an empty field is a gap
        Column& c = columns_[column];
        if (c.texts++ == 0) {
            c.first_text_line = line;
            c.first_text = t;
        }
    }
    // The index is never missing, so a marker there says nothing.
    [[gnu::noinline]] void marker(std::size_t column, std::size_t line, double value) {
        if (column == 0 || column >= columns_.size()) return;
        for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
            if (value != kCommonMarkers[k]) continue;
            Column& c = columns_[column];
            if (c.markers[k]++ == 0) c.first_marker_line[k] = line;
        }
    }
    // Takes back what a row that is then dropped added.
    void forget_row(const char* p, const char* eol, const DataFormat& format);
    // Adds this chunk's findings to `notes`; chunks are added in file order.
    void add_to(std::vector<ColumnNotes>& notes) const {
        notes.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            ColumnNotes& n = notes[i];
            if (c.texts != 0 && n.texts == 0) {
                n.first_text_line = c.first_text_line;
                n.first_text.assign(c.first_text.begin, c.first_text.end);
            }
            n.texts += c.texts;
            for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
                if (c.markers[k] != 0 && n.markers[k] == 0)
                    n.first_marker_line[k] = c.first_marker_line[k];
                n.markers[k] += c.markers[k];
            }
        }
    }

  private:
    struct Column {
        std::size_t texts = 0;
        std::size_t first_text_line = 0;
        Token first_text{nullptr, nullptr};
        std::array<std::size_t, kCommonMarkers.size()> markers{};
        std::array<std::size_t, kCommonMarkers.size()> first_marker_line{};
    };
    std::vector<Column> columns_;
};

// A field of column `column` on line `line`. The index (column 0) is never NULL: a depth equal
// to the NULL value is a depth.
double field_value(Token t, std::size_t column, std::size_t line, double null_value, Tally& tally) {
    double value;
    if (!token_number(t, value)) {
        tally.text(column, line, t);
        return kMissing;
    }
    if (column == 0) return value;
    if (value == null_value) return kMissing;
    if (value <= kMarkerCeiling) tally.marker(column, line, value);
    return value;
}

// A quoted text ("pick gamma") is one token, blanks and commas inside it included.
const char* skip_quoted(const char* p, const char* eol) {
    const void* close = std::memchr(p + 1, *p, static_cast<std::size_t>(eol - p - 1));
    return close ? static_cast<const char*>(close) + 1 : eol;
}

enum class Split { blanks, comma, tab };

Split split_of(const DataFormat& format) {
    return format.comma ? Split::comma : format.tab ? Split::tab : Split::blanks;
}

// Calls store(index, token) for each value of the line and returns the count of values.
// `needed`: the values that the row still lacks, which decides whether an empty field after a
// last TAB counts.
template <class Store>
std::size_t split_line(const char* p, const char* eol, Split split, std::size_t needed,
                       Store&& store) {
    std::size_t count = 0;
    if (split == Split::blanks) {
        for (;;) {
            while (p < eol && is_blank(*p)) ++p;
            if (p == eol) return count;
            const char* begin = p;
            if (*p == '"' || *p == '\'') p = skip_quoted(p, eol);
            while (p < eol && !is_blank(*p)) ++p;
            store(count++, Token{begin, p});
        }
    }
    const char separator = split == Split::comma ? ',' : '\t';
    bool after_separator = false;
    if (split == Split::tab) {
        // Real TAB files open every row with a TAB; it opens no field.
        while (p < eol && *p != '\t' && is_blank(*p)) ++p;
        if (p < eol && *p == '\t') ++p;
    }
    for (;;) {
        while (p < eol && is_blank(*p) && *p != separator) ++p;
        const char* begin = p;
        while (p < eol && *p != separator) {
            if (*p == '"' || *p == '\'') {
                p = skip_quoted(p, eol);
            } else {
                ++p;
            }
        }
        const char* end = p;
        while (end > begin && is_blank(end[-1])) --end;
        // A TAB that ends a row ("1\t2\t") opens a field only for a row that needs one more.
        if (p == eol && begin == end && after_separator && split == Split::tab && count >= needed)
            return count;
        store(count++, Token{begin, end});
        if (p == eol) return count;
        ++p;  // the separator
        after_separator = true;
    }
}

void Tally::forget_row(const char* p, const char* eol, const DataFormat& format) {
    split_line(p, eol, split_of(format), format.curves, [&](std::size_t i, Token t) {
        if (i >= columns_.size()) return;
        Column& c = columns_[i];
        double value;
        if (!token_number(t, value)) {
            if (t.begin != t.end && c.texts != 0) --c.texts;
        } else if (i != 0 && value != format.null_value) {
            for (std::size_t k = 0; k < kCommonMarkers.size(); ++k) {
                if (value == kCommonMarkers[k] && c.markers[k] != 0) --c.markers[k];
            }
        }
    });
}

std::string count_text(std::size_t values, std::size_t curves) {
    return std::to_string(values) + (values == 1 ? " value" : " values") + " where " +
           std::to_string(curves) + (curves == 1 ? " curve is" : " curves are") + " declared";
}

struct Rows {
    std::size_t count = 0;            // rows stored
    std::size_t bad_line = 0;         // line number of the first row of the wrong size, 0 when none
    std::size_t bad_values = 0;       // its count of values
    const char* bad_begin = nullptr;  // where that line begins
    const char* after_bad = nullptr;  // where the text after that line begins
};

// One line per row, stored at rows first_row... of `columns`, at most `capacity` rows.
Rows parse_rows(const char* p, const char* end, std::size_t line, const DataFormat& format,
                double* const* columns, std::size_t first_row, std::size_t capacity, Tally& tally,
                PageRelease& release) {
    Rows rows;
    const std::size_t curves = format.curves;
    const double null_value = format.null_value;
    const Split split = split_of(format);
    for (; p < end; ++line) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            const std::size_t row = first_row + rows.count;
            const bool room = rows.count < capacity;
            const std::size_t values =
                split_line(p, eol, split, curves, [&](std::size_t i, Token t) {
                    if (i < curves && room && columns[i] != nullptr)
                        columns[i][row] = field_value(t, i, line, null_value, tally);
                });
            if (values != curves || !room) {
                rows.bad_line = line;
                rows.bad_values = values;
                rows.bad_begin = p;
                rows.after_bad = eol == end ? end : eol + 1;
                return rows;
            }
            ++rows.count;
            release.behind(p);
        }
        p = eol + 1;
    }
    return rows;
}

// Blank-separated rows, the common layout, in one pass over the bytes: a plain decimal is
// converted while its token is scanned; everything else goes through field_value. The index
// and marker checks cost a compare each that is almost never true.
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
// a blank when `after_blank`.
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
    while (end - p >= 16) {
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
    return pass_fields_from(p, end, fields, count, starts, after_blank);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif

// From `p`, the start of a field that opens with no quote, passes `fields` fields (kNoEnd: to the
// line end) and adds those passed to `count`. Stops at the start of the next field, at the line
// end, or at a field that opens with a quote (its start), which needs skip_quoted. Fields are
// counted without a branch per field: columns left out cost a scan of their bytes. Kept out of
// line: inlined, it slows the parse loop that calls it by a tenth, in logs that leave nothing out.
[[gnu::noinline]] const char* pass_fields(const char* p, const char* end, std::size_t fields,
                                          std::size_t& count) {
#if defined(VARENDO_AVX2_SCAN)
    if (kHasAvx2) return pass_fields_avx2(p, end, fields, count);
#endif
    return pass_fields_from(p, end, fields, count, 0, false);
}

// A plain decimal at or below the lowest value that needs a look: the NULL value (missing,
// except in the index) or a common marker (counted).
[[gnu::noinline]] double low_value(double value, std::size_t column, std::size_t line,
                                   double null_value, Tally& tally) {
    if (value == null_value && column != 0) return kMissing;
    tally.marker(column, line, value);
    return value;
}

// `kNullAmongLowValues`: the NULL value lies at or below kMarkerCeiling, as it does in nearly
// every log, so that one compare per value finds both the NULL value and the markers.
template <bool kNullAmongLowValues>
Rows parse_blank_separated_rows(const char* p, const char* end, std::size_t line,
                                const DataFormat& format, double* const* columns,
                                std::size_t first_row, std::size_t capacity, Tally& tally,
                                PageRelease& release) {
    Rows rows;
    const char* const chunk_begin = p;
    const std::size_t curves = format.curves;
    const double null_value = format.null_value;
    // From each column, how many in a row are left out (kNoEnd: all the rest of the row).
    std::vector<std::size_t> left_out(curves + 1, kNoEnd);
    for (std::size_t c = curves; c-- > 0;) {
        left_out[c] = columns[c] != nullptr       ? 0
                      : left_out[c + 1] == kNoEnd ? kNoEnd
                                                  : left_out[c + 1] + 1;
    }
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
            const bool negative = *p == '-';
            const char* q = p + negative;
            std::uint64_t digits = 0;
            int count_digits = 0;
            int decimals = 0;
            bool point = false;
            for (; q < end; ++q) {
                const unsigned d = static_cast<unsigned char>(*q) - '0';
                if (d < 10) {
                    digits = digits * 10 + d;
                    ++count_digits;
                    decimals += point;
                } else if (*q == '.' && !point) {
                    point = true;
                } else {
                    break;
                }
            }
            double value;
            if (count_digits > 0 && count_digits <= 15 && (q == end || blank(*q) || *q == '\n')) {
                const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
                value = negative ? -magnitude : magnitude;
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
        if (count != curves || !room) {
            rows.bad_line = line;
            rows.bad_values = count;
            // Found again from the row's end: keeping it at hand would cost the loop a register.
            const char* row_begin = p;
            while (row_begin > chunk_begin && row_begin[-1] != '\n') --row_begin;
            rows.bad_begin = row_begin;
            rows.after_bad = next;
            return rows;
        }
        ++rows.count;
        ++line;
        p = next;
    }
}

// Runs both tasks, the second on its own thread when allowed; rethrows what either threw.
template <class A, class B>
void run_both(A&& a, B&& b, bool parallel) {
    std::exception_ptr error_b;
    auto guarded_b = [&] {
        try {
            b();
        } catch (...) {
            error_b = std::current_exception();
        }
    };
    std::thread worker;
    if (parallel) {
        try {
            worker = std::thread(guarded_b);
        } catch (const std::system_error&) {
            // No thread to be had: do both here.
        }
    }
    std::exception_ptr error_a;
    try {
        a();
    } catch (...) {
        error_a = std::current_exception();
    }
    if (worker.joinable()) {
        worker.join();
    } else {
        guarded_b();
    }
    if (error_a) std::rethrow_exception(error_a);
    if (error_b) std::rethrow_exception(error_b);
}

// Most of the cost of a large column is its first touch, one page fault per 4 KiB; huge pages,
// where the system grants them on request, take that away.
void allocate(std::vector<double>& column, std::size_t size) {
    column.reserve(size);
    const std::size_t huge = std::size_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(column.data());
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + size * sizeof(double)) & ~(huge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    column.resize(size);
}

struct Chunk {
    const char* begin;
    const char* end;
    std::size_t first_line = 0;
    std::size_t capacity = 0;
    std::size_t first_row = 0;
    Rows rows;
};

std::vector<std::vector<double>> parse_unwrapped(std::string_view section, std::size_t first_line,
                                                 const DataFormat& format, DataNotes& notes) {
    const char* begin = section.data();
    const char* end = begin + section.size();
    Chunk chunks[2] = {{begin, end, 0, 0, 0, {}}, {end, end, 0, 0, 0, {}}};
    const bool parallel = format.parallel && section.size() >= kParallelBytes;
    const bool release = format.release_parsed && section.size() >= format.release_from;
    if (parallel) {
        const char* cut = line_end(begin + section.size() / 2, end);
        if (cut < end) {
            chunks[0].end = cut + 1;
            chunks[1].begin = cut + 1;
        }
    }

    // The row capacity comes from the text itself, never from a count that the header claims:
    // a row takes a line and at least one byte per curve.
    const std::size_t curves = format.curves;
    std::size_t newlines[2] = {0, 0};
    const MappedFile* through = release ? format.file : nullptr;
    const TextSurvey* survey = format.survey;
    run_both(
        [&] { newlines[0] = count_line_ends(chunks[0].begin, chunks[0].end, through, survey); },
        [&] { newlines[1] = count_line_ends(chunks[1].begin, chunks[1].end, through, survey); },
        parallel);
    chunks[0].first_line = first_line;
    chunks[1].first_line = first_line + newlines[0];
    for (int k = 0; k < 2; ++k) {
        const auto bytes = static_cast<std::size_t>(chunks[k].end - chunks[k].begin);
        chunks[k].capacity =
            curves == 0 || bytes == 0 ? 0 : std::min(newlines[k] + 1, bytes / curves + 1);
    }
    chunks[1].first_row = chunks[0].capacity;

    std::vector<std::vector<double>> columns(curves);
    const auto kept = [&](std::size_t c) { return format.keep.empty() || format.keep[c]; };
    const std::size_t total = chunks[0].capacity + chunks[1].capacity;
    run_both(
        [&] {
            for (std::size_t c = 0; c < curves / 2; ++c)
                if (kept(c)) allocate(columns[c], total);
        },
        [&] {
            for (std::size_t c = curves / 2; c < curves; ++c)
                if (kept(c)) allocate(columns[c], total);
        },
        parallel);
    std::vector<double*> pointers(curves, nullptr);
    for (std::size_t c = 0; c < curves; ++c)
        if (kept(c)) pointers[c] = columns[c].data();

    Tally tallies[2] = {Tally(curves), Tally(curves)};
    auto parse_chunk = [&](Chunk& chunk, Tally& tally) {
        PageRelease behind(chunk.begin, release);
        if (split_of(format) != Split::blanks) {
            chunk.rows =
                parse_rows(chunk.begin, chunk.end, chunk.first_line, format, pointers.data(),
                           chunk.first_row, chunk.capacity, tally, behind);
        } else if (format.null_value <= kMarkerCeiling) {
            chunk.rows = parse_blank_separated_rows<true>(chunk.begin, chunk.end, chunk.first_line,
                                                          format, pointers.data(), chunk.first_row,
                                                          chunk.capacity, tally, behind);
        } else {
            chunk.rows = parse_blank_separated_rows<false>(chunk.begin, chunk.end, chunk.first_line,
                                                           format, pointers.data(), chunk.first_row,
                                                           chunk.capacity, tally, behind);
        }
    };
    run_both([&] { parse_chunk(chunks[0], tallies[0]); },
             [&] { parse_chunk(chunks[1], tallies[1]); }, parallel);

    const Rows& bad = chunks[0].rows.bad_line ? chunks[0].rows : chunks[1].rows;
    if (bad.bad_line != 0) {
        const bool short_last_row = bad.bad_values < curves && bad.bad_values > 0 &&
                                    only_blank_or_comment_lines(bad.after_bad, end);
        if (!short_last_row) {
            throw LasError("line " + std::to_string(bad.bad_line) + ": " +
                           count_text(bad.bad_values, curves));
        }
        notes.dropped_line = bad.bad_line;
        notes.dropped_row =
            "incomplete last row (" + count_text(bad.bad_values, curves) + ") dropped";
        Tally& tally = &bad == &chunks[0].rows ? tallies[0] : tallies[1];
        tally.forget_row(bad.bad_begin, line_end(bad.bad_begin, end), format);
    }

    notes.columns.clear();
    tallies[0].add_to(notes.columns);
    tallies[1].add_to(notes.columns);

    const std::size_t rows0 = chunks[0].rows.count;
    const std::size_t rows1 = chunks[1].rows.count;
    notes.rows = rows0 + rows1;
    for (std::size_t c = 0; c < curves; ++c) {
        if (!kept(c)) continue;
        std::vector<double>& column = columns[c];
        if (rows1 != 0 && rows0 != chunks[1].first_row) {
            std::memmove(column.data() + rows0, column.data() + chunks[1].first_row,
                         rows1 * sizeof(double));
        }
        column.resize(rows0 + rows1);
        // Blank and comment lines left room unused; give a large surplus back.
        if (column.capacity() > column.size() + column.size() / 4 + 1024) column.shrink_to_fit();
    }
    return columns;
}

std::vector<std::vector<double>> parse_wrapped(std::string_view section, std::size_t line,
                                               const DataFormat& format, DataNotes& notes) {
    const std::size_t curves = format.curves;
    std::vector<std::vector<double>> columns(curves);
    notes.rows = 0;
    Tally tally(curves);
    const Split split = split_of(format);
    const char* p = section.data();
    const char* end = p + section.size();
    std::size_t in_row = 0;  // values of the current depth step so far
    std::size_t row_line = 0;
    for (; p < end; ++line) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            if (in_row == 0) row_line = line;
            const std::size_t values =
                split_line(p, eol, split, curves - in_row, [&](std::size_t i, Token t) {
                    const std::size_t column = in_row + i;
                    if (column < curves && (format.keep.empty() || format.keep[column])) {
                        columns[column].push_back(
                            field_value(t, column, line, format.null_value, tally));
                    }
                });
            in_row += values;
            // A depth step ends with a line end; a line that runs past it means a lost value.
            if (in_row > curves) {
                throw LasError("line " + std::to_string(line) + ": the depth step from line " +
                               std::to_string(row_line) + " has " + count_text(in_row, curves));
            }
            if (in_row == curves) {
                in_row = 0;
                ++notes.rows;
            }
        }
        p = eol + 1;
    }
    if (in_row != 0) {
        notes.dropped_line = row_line;
        notes.dropped_row =
            "incomplete last depth step (" + count_text(in_row, curves) + ") dropped";
        for (std::size_t c = 0; c < in_row; ++c)
            if (!columns[c].empty()) columns[c].pop_back();
    }
    notes.columns.clear();
    tally.add_to(notes.columns);
    return columns;
}

}  // namespace

bool looks_comma_separated(std::string_view section, std::size_t curves) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) {
            const auto commas = static_cast<std::size_t>(std::count(p, eol, ','));
            return commas != 0 && commas + 1 == curves;
        }
        p = eol + 1;
    }
    return false;
}

bool first_row_has_tab(std::string_view section) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol)) return std::memchr(p, '\t', eol - p) != nullptr;
        p = eol + 1;
    }
    return false;
}

std::size_t first_row_values(std::string_view section, const DataFormat& format) {
    const char* p = section.data();
    const char* end = p + section.size();
    while (p < end) {
        const char* eol = line_end(p, end);
        if (is_content_line(p, eol))
            return split_line(p, eol, split_of(format), format.curves, [](std::size_t, Token) {});
        p = eol + 1;
    }
    return 0;
}

std::vector<std::vector<double>> parse_data(std::string_view section, std::size_t first_line,
                                            const DataFormat& format, DataNotes& notes) {
    if (format.wrapped) return parse_wrapped(section, first_line, format, notes);
    return parse_unwrapped(section, first_line, format, notes);
}

}  // namespace las
