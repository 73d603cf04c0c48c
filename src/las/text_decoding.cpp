// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the bytes of a LAS file into UTF-8 text with LF line ends.
#include "las_text.h"
#include "mapped_file.h"
#include "text_survey.h"

namespace las {

namespace {

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it isn't one (overlongs and surrogates
// included, so that no invalid UTF-8 ever leaves the reader).
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

// Windows-1252 for 0x80-0x9F; its five unassigned bytes keep their Latin-1 control meaning.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string from_utf16(std::string_view bytes, bool little_endian) {
    std::string out;
    out.reserve(bytes.size() / 2 + 16);
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char32_t {
        const auto lo = static_cast<unsigned char>(bytes[2 * k + (little_endian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * k + (little_endian ? 1 : 0)]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    for (std::size_t k = 0; k < units; ++k) {
        char32_t cp = unit(k);
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // an unpaired surrogate
        }
        append_utf8(out, cp);
    }
    if (bytes.size() % 2 != 0) append_utf8(out, 0xFFFD);
    return out;
}

// Lone CRs (old Mac files) become LF; CR LF stays, the reader treats its CR as a blank.
std::string without_lone_cr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lone_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        out += lone_cr ? '\n' : text[i];
    }
    return out;
}

}  // namespace

std::string to_utf8(std::string_view line) {
    bool valid = true;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = utf8_sequence(line, i);
        if (n == 0) {
            valid = false;
            break;
        }
        i += n;
    }
    if (valid) return std::string(line);
    std::string out;
    out.reserve(line.size() * 2);
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (c < 0xA0) {
            append_utf8(out, cp1252_high[c - 0x80]);
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

bool prepare_text(std::string_view text, std::string& out, std::size_t& skip,
                  const MappedFile* through, TextSurvey* survey) {
    // The survey of a text that no caller wants: only its answer on lone CRs counts.
    TextSurvey unused;
    if (survey == nullptr) survey = &unused;
    *survey = {};
    skip = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    bool rewritten = false;
    if (text.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        out = from_utf16(text.substr(2), true);
        rewritten = true;
    } else if (text.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        out = from_utf16(text.substr(2), false);
        rewritten = true;
    } else if (text.size() >= 2 && text[1] == '\0' && text[0] != '\0') {
        out = from_utf16(text, true);  // UTF-16LE without a mark: "~\0V\0..."
        rewritten = true;
    } else if (text.size() >= 2 && text[0] == '\0' && text[1] != '\0') {
        out = from_utf16(text, false);
        rewritten = true;
    } else if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        skip = 3;
    }
    if (rewritten) {
        // A UTF-8 mark inside the UTF-16 (U+FEFF) would now lead the text.
        if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
        if (survey_text(out, nullptr, unused)) out = without_lone_cr(out);
        return true;
    }
    const std::string_view body = text.substr(skip);
    if (!survey_text(body, through, *survey)) return false;
    out = without_lone_cr(body);
    skip = 0;
    return true;
}

}  // namespace las
