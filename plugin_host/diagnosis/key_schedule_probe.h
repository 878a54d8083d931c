// The key expansion's own steps from the round keys of one key: each word
// checked against the recurrence on the words before it (the implementation's
// own, so that one fault shows once, where it acts, not in every word after),
// with the rounds' S-box.
#pragma once

#include <cstdint>
#include <string>

#include "plugin_host/diagnosis/components.h"
#include "plugin_host/diagnosis/encryption_probe.h"

namespace rijndael::diagnosis {

struct KeyExpansion {
    std::uint8_t rcon[RoundConstants] = {};
    bool rconSeen[RoundConstants] = {};
    bool rotWord = true;
    bool extraSubWord = true;
};

// False, with `why`, when some word is not explained.
bool probeKeyExpansion(std::int32_t keyLen, const std::uint8_t* key, const RoundKeyWords& words,
                       const std::uint8_t* box, KeyExpansion& out, std::string& why);

// The first word (from 0) in which two expansions differ, or -1 (a cipher of
// fewer rounds has fewer round keys: only those it has are compared).
int firstDifferingWord(const RoundKeyWords& a, const RoundKeyWords& b);

}  // namespace rijndael::diagnosis
