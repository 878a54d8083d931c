/*
 * Converts bytes to hex and back, bytes to printable message text, and a time to a date line. The
 * functions share no mutable state, and input that cannot be converted shows in the returned
 * value: valid stays false, or the date reads "(no date)".
 */
#include "formats/validation_common/validation_text.h"

#include <cstdio>
#include <ctime>

namespace rijndael::validation {

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string toHex(const std::uint8_t* bytes, std::size_t count, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 0x0f];
    }
    return text;
}

HexValue readHex(std::string_view text) {
    HexValue value;
    // Digits are taken in pairs, so "abc" returns invalid with no bytes, while empty text skips
    // the loop and is valid.
    if (text.size() % 2 != 0) {
        return value;
    }
    value.bytes.reserve(text.size() / 2);
    for (std::size_t k = 0; k < text.size(); k += 2) {
        const int high = digitValue(text[k]);
        const int low = digitValue(text[k + 1]);
        if (high < 0 || low < 0) {
            // Bytes already decoded are dropped but the case flags stay: "A0zz" returns upper true
            // with valid false.
            value.bytes.clear();
            return value;
        }
        for (const char c : {text[k], text[k + 1]}) {
            value.upper = value.upper || (c >= 'A' && c <= 'F');
            value.lower = value.lower || (c >= 'a' && c <= 'f');
        }
        value.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    value.valid = true;
    return value;
}

std::string escaped(std::string_view bytes, std::size_t maxChars) {
    std::string text;
    for (const char c : bytes) {
        // Tested before each byte, so an escape is never split: with a limit of 72, a text of 71
        // characters can still grow to 75 before the dots.
        if (text.size() >= maxChars) {
            return text + "...";
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e && byte != '\\') {
            text += c;
        } else {
            // Holds the backslash, the x, two digits and the terminating null; the unsigned byte
            // keeps 0xFF from printing as a sign-extended int.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            text += code;
        }
    }
    return text;
}

std::string generatedDate(std::int64_t secondsSinceEpoch) {
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // Fails when the year does not fit in tm_year.
    if (gmtime_r(&seconds, &utc) == nullptr) {
        return "(no date)";
    }
    char text[64];
    // The day is padded with a zero and tm_year counts from 1900, so 0 seconds gives "Thu Jan 01
    // 00:00:00 1970".
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", Days[utc.tm_wday % 7],
                  Months[utc.tm_mon % 12], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  utc.tm_year + 1900);
    return text;
}

}  // namespace rijndael::validation
