// A cipher state as the grid of its bytes: four rows, one column per 32-bit
// word of the block, byte 4 * c + r in row r of column c.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rijndael::plugin {

struct GridColumn {
    std::string title;            // above the grid
    const std::uint8_t* state;    // blockLen / 8 bytes
    const std::uint8_t* against;  // or null: bytes that differ from it are marked '*'
    bool zeroAsDots = false;      // a difference grid: "..", not "00", where nothing differs
};

// The grid of expected XOR received: the pattern of a fault (one byte, one
// column, one row, everything) at a glance.
GridColumn differenceColumn(const std::uint8_t* expected, const std::uint8_t* received, std::int32_t blockLen,
                            std::uint8_t (&room)[32]);

// The grids side by side, one string per line: the titles, then the four
// rows ("00 44 88 CC" for 128-bit blocks, a '*' after each marked byte).
// A round that differs shows the state before it (when there is one), both
// states of it and their difference.
std::vector<std::string> gridLines(const std::vector<GridColumn>& columns, std::int32_t blockLen);

}  // namespace rijndael::plugin
