// Helpers shared by the cipher core tests: hexadecimal text to and from the
// column-major matrices, so that a failing comparison shows both values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cipher_core/tables.h"

namespace rijndael::test {

inline std::uint8_t hexByte(const std::string& hex, std::size_t k) {
    return static_cast<std::uint8_t>(std::stoul(hex.substr(2 * k, 2), nullptr, 16));
}

// Byte k of the text goes to row k % 4, column k / 4.
template <std::size_t Columns>
void loadMatrix(std::uint8_t (&m)[4][Columns], const std::string& hex) {
    for (std::size_t k = 0; k < hex.size() / 2; ++k) {
        m[k % 4][k / 4] = hexByte(hex, k);
    }
}

// Columns 0 .. columns - 1, byte by byte in block order, lower-case hex.
template <std::size_t Columns>
std::string matrixHex(const std::uint8_t (&m)[4][Columns], int columns) {
    std::string out;
    char buf[3];
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < 4; ++i) {
            std::snprintf(buf, sizeof buf, "%02x", m[i][j]);
            out += buf;
        }
    }
    return out;
}

// Every byte of a whole matrix, so that a change anywhere shows.
template <std::size_t Columns>
std::string wholeMatrixHex(const std::uint8_t (&m)[4][Columns]) {
    return matrixHex(m, static_cast<int>(Columns));
}

inline std::string scheduleHex(const KeySchedule& schedule) {
    std::string out;
    for (const auto& roundKey : schedule) {
        out += wholeMatrixHex(roundKey);
    }
    return out;
}

// The text of `bytes` consecutive byte values first, first + 1, ...
inline std::string countingHex(int first, int bytes) {
    std::string out;
    char buf[3];
    for (int k = 0; k < bytes; ++k) {
        std::snprintf(buf, sizeof buf, "%02x", (first + k) & 0xff);
        out += buf;
    }
    return out;
}

}  // namespace rijndael::test
