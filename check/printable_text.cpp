/*
 * Escapes bytes for messages and tests them for printable ASCII, both through one range check on
 * unsigned values.
 */
#include "check/printable_text.h"

namespace rijndael::check {

namespace {

bool isPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::string printableText(std::string_view bytes, std::size_t maxChars) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    std::size_t k = 0;
    // The limit is tested before each byte, so an escape is never split: with 71 of 72 characters
    // used, \x0A still goes in whole and makes 75.
    for (; k < bytes.size() && text.size() < maxChars; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (isPrintable(c) && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += Digits[c >> 4];
            text += Digits[c & 0x0F];
        }
    }
    if (k < bytes.size()) {
        text += "...";
    }
    return text;
}

bool isPrintableText(std::string_view bytes) {
    for (char c : bytes) {
        if (!isPrintable(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace rijndael::check
