/*
 * Turns arbitrary bytes into printable ASCII. The three public conversions share one loop,
 * appendEscaped, and differ only in whether it escapes the backslash and where it stops;
 * isPrintableText applies the same range test without converting.
 */
#include "text/escape.h"

namespace rijndael {

namespace {

bool isPrintable(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

void appendEscape(std::string& text, unsigned char c) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    text += "\\x";
    text += Digits[c >> 4];
    text += Digits[c & 0x0F];
}

// Appends the bytes until the text reaches `limit` characters;
// returns where it stopped.
std::size_t appendEscaped(std::string& text, std::string_view bytes, bool escapeBackslash,
                          std::size_t limit) {
    std::size_t k = 0;
    // The limit is checked before each byte, so an escape is never split: one begun at 71
    // characters with a limit of 72 ends at 75.
    for (; k < bytes.size() && text.size() < limit; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (isPrintable(c) && !(escapeBackslash && c == '\\')) {
            text += static_cast<char>(c);
        } else {
            appendEscape(text, c);
        }
    }
    return k;
}

}  // namespace

std::string escapedText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    appendEscaped(text, bytes, true, std::string::npos);
    return text;
}

std::string escapedValue(std::string_view bytes) {
    std::string text;
    // Fewer bytes taken than given means a cut: 72 printable letters pass whole, a 73rd brings the
    // marker.
    if (appendEscaped(text, bytes, true, EscapedValueLength) < bytes.size()) {
        text += CutMarker;
    }
    return text;
}

std::string tableBytesText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    appendEscaped(text, bytes, false, std::string::npos);
    return text;
}

bool isPrintableText(std::string_view bytes) {
    for (const char c : bytes) {
        if (!isPrintable(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace rijndael
