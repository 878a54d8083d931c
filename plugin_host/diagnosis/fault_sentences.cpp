/*
 * Compares the components found for one key and block length with the standard's and words each
 * deviation as a sentence. componentRows takes its reference from the lengths stored in the found
 * components, then fills the rows in a fixed order, which is the order a table shows them in. A
 * component without deviations still gets its row, so an empty fault list means that nothing was
 * found to differ. The small helpers turn bytes, shifts and matrices into text, and
 * keyScheduleSentence places a word index within the round keys.
 */
#include "plugin_host/diagnosis/fault_sentences.h"

#include <cstdio>

namespace rijndael::diagnosis {

namespace {

std::string hex(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

std::string columns(int n) {
    return std::to_string(n) + (n == 1 ? " column" : " columns");
}

std::vector<std::string> matrixFaults(const char* name, const Matrix& found, const Matrix& standard) {
    std::vector<std::string> faults;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (found[i][j] == standard[i][j]) continue;
            faults.push_back(std::string(name) + ": row " + std::to_string(i) + ", column " +
                             std::to_string(j) + " multiplies by " + hex(found[i][j]) + ", expected " +
                             hex(standard[i][j]) + " (rows and columns from 0)");
        }
    }
    return faults;
}

// Only the found count goes through columns(), which picks singular or plural: a row moved by 1
// instead of 2 reads "by 1 column, expected 2".
std::vector<std::string> shiftFaults(const char* name, const std::uint8_t* found,
                                     const std::uint8_t* standard, std::int32_t blockLen) {
    std::vector<std::string> faults;
    for (int r = 0; r < 4; ++r) {
        if (found[r] == standard[r]) continue;
        faults.push_back(std::string(name) + " for " + std::to_string(blockLen) + "-bit blocks shifts row " +
                         std::to_string(r) + " by " + columns(found[r]) + ", expected " +
                         std::to_string(standard[r]));
    }
    return faults;
}

}  // namespace

// Words are counted over the whole expansion, Nb to a round key: with Nb 6, word 8 is round key 1,
// column 2, since 8 / 6 is 1 and 8 % 6 is 2.
std::string keyScheduleSentence(int word, int Nb) {
    return "the key schedule differs first at word " + std::to_string(word) + " (round key " +
           std::to_string(word / Nb) + ", column " + std::to_string(word % Nb) + ")";
}

std::vector<ComponentRow> componentRows(const Components& found, const KeyExpansionUse& use) {
    const Components standard = standardComponents(found.keyLen, found.blockLen);
    const int Nb = found.blockLen / 32;
    const int Nk = found.keyLen / 32;
    const std::string keys = std::to_string(found.keyLen) + "-bit keys";
    std::vector<ComponentRow> rows;

    ComponentRow schedule{"key schedule", {}};
    if (!use.firstDifference.empty()) schedule.faults.push_back(use.firstDifference);
    rows.push_back(schedule);

    ComponentRow box{"S-box", {}};
    for (int x = 0; x < 256; ++x) {
        if (found.sbox[x] == standard.sbox[x]) continue;
        // Stays empty for an entry that was not probed in the key expansion, so the sentence then
        // claims nothing about where the entry is used.
        std::string where;
        if (use.sboxEntryProbed[x]) {
            where = use.sboxEntryUsed[x] ? " (used by the rounds and by the key expansion)"
                                         : " (used by the rounds)";
        }
        box.faults.push_back("S-box entry " + hex(static_cast<std::uint8_t>(x)) + " is " +
                             hex(found.sbox[x]) + ", expected " + hex(standard.sbox[x]) + where);
    }
    rows.push_back(box);

    ComponentRow inverseBox{"inverse S-box", {}};
    for (int x = 0; x < 256; ++x) {
        if (found.inverseSbox[x] == standard.inverseSbox[x]) continue;
        inverseBox.faults.push_back("inverse S-box entry " + hex(static_cast<std::uint8_t>(x)) + " is " +
                                    hex(found.inverseSbox[x]) + ", expected " + hex(standard.inverseSbox[x]));
    }
    rows.push_back(inverseBox);

    rows.push_back({"ShiftRows", shiftFaults("ShiftRows", found.shifts, standard.shifts, found.blockLen)});
    ComponentRow inverseShift{"InvShiftRows", {}};
    // A row off the standard counts as mirrored when its shift is the encryption's turned round:
    // with Nb 4 and a standard shift of 1, that is (4 - 1) % 4 = 3. If every differing row is
    // mirrored, one sentence covers them; a single row that differs in another way brings back the
    // list row by row. With no differing row both flags stay false and that list is empty.
    bool mirrored = false;
    bool otherwise = false;
    for (int r = 0; r < 4; ++r) {
        if (found.inverseShifts[r] == standard.inverseShifts[r]) continue;
        (found.inverseShifts[r] == (Nb - standard.shifts[r]) % Nb ? mirrored : otherwise) = true;
    }
    if (mirrored && !otherwise) {
        inverseShift.faults.push_back("decryption applies InvShiftRows in the encryption's direction");
    } else {
        inverseShift.faults =
            shiftFaults("InvShiftRows", found.inverseShifts, standard.inverseShifts, found.blockLen);
    }
    rows.push_back(inverseShift);

    rows.push_back({"MixColumns", matrixFaults("MixColumns", found.mix, standard.mix)});
    rows.push_back({"InvMixColumns", matrixFaults("InvMixColumns", found.inverseMix, standard.inverseMix)});

    ComponentRow constants{"round constants", {}};
    // Index 0 belongs to no derived group of the expansion, whose first is 1. A constant that no
    // word showed is passed over instead of being reported as wrong.
    for (int j = 1; j < RoundConstants; ++j) {
        if (!use.rconSeen[j] || found.rcon[j] == standard.rcon[j]) continue;
        constants.faults.push_back("round constant " + std::to_string(j) + " of " + keys + " is " +
                                   hex(found.rcon[j]) + ", expected " + hex(standard.rcon[j]));
    }
    rows.push_back(constants);
    // With Nk of 4 or 6 a group has no such step, so this row appears for 256-bit keys alone.
    if (Nk > 6) {
        ComponentRow sub{"SubWord of 256-bit keys", {}};
        if (!found.extraSubWord) {
            sub.faults.push_back("the key expansion of " + keys +
                                 " lacks the SubWord step at word 4 of each group");
        }
        rows.push_back(sub);
    }
    ComponentRow rot{"RotWord", {}};
    if (!found.rotWord) {
        rot.faults.push_back("the key expansion of " + keys +
                             " lacks the RotWord step at word 0 of each group");
    }
    rows.push_back(rot);

    ComponentRow rounds{"rounds", {}};
    if (found.rounds != standard.rounds) {
        rounds.faults.push_back("the cipher does " + std::to_string(found.rounds) + " rounds with " + keys +
                                " and " + std::to_string(found.blockLen) + "-bit blocks, expected " +
                                std::to_string(standard.rounds));
    }
    rows.push_back(rounds);
    ComponentRow last{"last round", {}};
    // The case of both directions comes first, so that they share one sentence and the row never
    // holds more than one fault.
    if (found.lastRoundMixes && found.firstInverseRoundMixes) {
        last.faults.push_back(
            "the last round mixes columns in encryption and in decryption, expected in neither");
    } else if (found.lastRoundMixes) {
        last.faults.push_back(
            "the last round of encryption applies MixColumns, expected no MixColumns there");
    } else if (found.firstInverseRoundMixes) {
        last.faults.push_back("the first round of decryption applies InvMixColumns, expected none there");
    }
    rows.push_back(last);
    return rows;
}

}  // namespace rijndael::diagnosis
