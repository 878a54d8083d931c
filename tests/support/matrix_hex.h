// The column-major byte matrices of the core (a state, a key matrix, a round
// key: byte k of a block at row k % 4, column k / 4) to and from hexadecimal
// text, so that a failing comparison shows both values. Templates on the
// array shape, so this library needs no product header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/bytes.h"

namespace rijndael::test {

// Byte k of the text goes to row k % 4, column k / 4.
template <std::size_t Columns>
void loadMatrix(std::uint8_t (&m)[4][Columns], const std::string& hex) {
    const Bytes bytes = fromHex(hex);
    for (std::size_t k = 0; k < bytes.size() && k < 4 * Columns; ++k) {
        m[k % 4][k / 4] = bytes[k];
    }
}

// Columns 0 .. columns - 1, byte by byte in block order, lower-case digits.
template <std::size_t Columns>
std::string matrixHex(const std::uint8_t (&m)[4][Columns], int columns) {
    Bytes bytes;
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < 4; ++i) bytes.push_back(m[i][j]);
    }
    return toHex(bytes);
}

// Every byte of a whole matrix, so that a change anywhere shows.
template <std::size_t Columns>
std::string wholeMatrixHex(const std::uint8_t (&m)[4][Columns]) {
    return matrixHex(m, static_cast<int>(Columns));
}

// Word w[t] of an expanded key as eight digits, row 0 first: column t % Nb of
// round key t / Nb.
template <std::size_t Keys, std::size_t Columns>
std::string scheduleWordHex(const std::uint8_t (&schedule)[Keys][4][Columns], int Nb, int t) {
    const auto& roundKey = schedule[t / Nb];
    const std::uint8_t word[4] = {roundKey[0][t % Nb], roundKey[1][t % Nb], roundKey[2][t % Nb],
                                  roundKey[3][t % Nb]};
    return toHex(word, 4);
}

// Every byte of every round key of a schedule, in memory order.
template <std::size_t Keys, std::size_t Columns>
std::string scheduleHex(const std::uint8_t (&schedule)[Keys][4][Columns]) {
    return toHex(&schedule[0][0][0], sizeof schedule);
}

}  // namespace rijndael::test
