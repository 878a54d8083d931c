/*
 * Lays out cipher states side by side as text, turning byte arrays into five lines: titles, then
 * one line per state row. The caller chooses the columns, and differenceColumn supplies one whose
 * bytes are an XOR, for gridLines to print with the others. All columns share one width, which
 * keeps the rows aligned.
 */
#include "plugin_host/state_grid.h"

#include <algorithm>

#include "text/hex.h"

namespace rijndael::plugin {

std::vector<std::string> gridLines(const std::vector<GridColumn>& columns, std::int32_t blockLen) {
    const int Nb = blockLen / 32;
    // Each byte takes three characters, two digits and a mark. With 128-bit blocks the grid needs
    // 12, but the title "difference (XOR)" has 16, so every column becomes 19 wide with the gap.
    std::size_t width = static_cast<std::size_t>(3 * Nb);
    for (const GridColumn& column : columns) width = std::max(width, column.title.size());
    width += 3;
    const auto pad = [width](std::string text) {
        text.resize(width, ' ');
        return text;
    };
    std::vector<std::string> lines(5);
    for (const GridColumn& column : columns) {
        lines[0] += pad(column.title);
        for (int r = 0; r < 4; ++r) {
            std::string row;
            for (int c = 0; c < Nb; ++c) {
                // Bytes run down the columns: row 1 of column 2 is byte 9.
                const int k = 4 * c + r;
                if (column.zeroAsDots && column.state[k] == 0) {
                    row += "..";
                } else {
                    row += HexPairs[column.state[k]][0];
                    row += HexPairs[column.state[k]][1];
                }
                row += column.against != nullptr && column.against[k] != column.state[k] ? '*' : ' ';
            }
            lines[static_cast<std::size_t>(r) + 1] += pad(row);
        }
    }
    // A line of blanks alone becomes empty: find_last_not_of returns npos, and npos + 1 wraps to
    // 0.
    for (std::string& line : lines) {
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

// The returned column points into `room`, so the caller must keep that array alive until the grid
// has been printed.
GridColumn differenceColumn(const std::uint8_t* expected, const std::uint8_t* received, std::int32_t blockLen,
                            std::uint8_t (&room)[32]) {
    for (int k = 0; k < blockLen / 8; ++k) room[k] = static_cast<std::uint8_t>(expected[k] ^ received[k]);
    return {"difference (XOR)", room, nullptr, true};
}

}  // namespace rijndael::plugin
