// The sentences a diagnosis names faults with, and the rows of its table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host/diagnosis/components.h"
#include "plugin_host/diagnosis/diagnosis.h"

namespace rijndael::diagnosis {

// What the key expansion was seen to use: entries of the S-box it reads
// (those found wrong in the rounds), and the round constants its words show.
struct KeyExpansionUse {
    bool sboxEntryProbed[256] = {};
    bool sboxEntryUsed[256] = {};
    bool rconSeen[RoundConstants] = {};
    std::string firstDifference;  // "for key ...: the key schedule differs first at word 8 (...)", or empty
};

// "the key schedule differs first at word 8 (round key 2, column 0)".
std::string keyScheduleSentence(int word, int Nb);

// The table rows of `found` against the standard.
std::vector<ComponentRow> componentRows(const Components& found, const KeyExpansionUse& use);

}  // namespace rijndael::diagnosis
