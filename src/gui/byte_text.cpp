// SPDX-License-Identifier: GPL-3.0-or-later
// Text between config.txt (bytes, in whatever encoding the user's editor wrote) and the widgets
// (UTF-16). UTF-8 is decoded as such; each byte that doesn't belong to valid UTF-8 becomes the
// lone low surrogate U+DC00 + byte, as Python's "surrogateescape" does, and goes back to that
// same byte. So a Latin-1 "caf\xe9.las" comes back byte for byte from the form, also after the
// user has edited other parts of it, and still names the file on disk. QString's own UTF-8
// conversion would turn such a byte into U+FFFD for good.
#include <QString>
#include <string>
#include <string_view>

#include "gui_parts.h"

namespace gui {

namespace {

constexpr char16_t escape_base = 0xDC00;

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the byte there
// starts none (stray continuation bytes, overlong forms, encoded surrogates, beyond U+10FFFF).
int utf8_sequence(std::string_view bytes, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t left = bytes.size() - at;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if (!continuation(byte(i))) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool kept_byte(char16_t unit) {
    return unit >= escape_base + 0x80 && unit <= escape_base + 0xFF;
}

// Applies `change` to the runs of text between kept bytes: QString's case change takes a lone
// surrogate for an invalid character and writes U+FFFD in its place.
template <class Change>
QString change_case(const QString& text, Change change) {
    QString out;
    out.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !kept_byte(text[i].unicode())) continue;
        out += change(text.mid(run, i - run));
        if (i < text.size()) out += text[i];
        run = i + 1;
    }
    return out;
}

}  // namespace

QString upper_case(const QString& text) {
    return change_case(text, [](const QString& run) { return run.toUpper(); });
}

QString lower_case(const QString& text) {
    return change_case(text, [](const QString& run) { return run.toLower(); });
}

QString to_q(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        if (const int length = utf8_sequence(bytes, at, code); length > 0) {
            if (code >= 0x10000) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            } else {
                text += QChar(static_cast<char16_t>(code));
            }
            at += static_cast<std::size_t>(length);
        } else {
            text +=
                QChar(static_cast<char16_t>(escape_base + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
}

std::string to_std(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            append_utf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (kept_byte(unit)) {
            out += static_cast<char>(unit - escape_base);
        } else if (QChar::isSurrogate(unit)) {
            append_utf8(out, QChar::ReplacementCharacter);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

}  // namespace gui
