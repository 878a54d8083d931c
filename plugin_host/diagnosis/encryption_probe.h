// The encryption's own components from its round states, for one key: round
// key 0 from round 0; ShiftRows and MixColumns (up to one factor, fixed by
// the standard's matrix) from one-byte differences in round 1; the S-box
// (up to one constant per byte, fixed by the standard's box) from 256
// round-1 states; then every later round as a full one, a last one (no
// MixColumns) or none, and its round key.
#pragma once

#include <cstdint>
#include <string>

#include "plugin_host/diagnosis/component_model.h"
#include "plugin_host/diagnosis/probe.h"

namespace rijndael::diagnosis {

struct EncryptionPath {
    std::uint8_t sbox[256] = {};
    std::uint8_t shifts[4] = {};
    Matrix mix = {};
    int rounds = 0;
    bool lastRoundMixes = false;
};

// The round keys of `key` as the encryption uses them: (rounds + 1) * Nb words.
struct RoundKeyWords {
    Word words[MaxWords] = {};
    int count = 0;
};

// Fills `path` and the round keys of `key`. False when the oracle failed
// (probe.failure()) or the states do not show them (`why` says what).
bool probeEncryption(Probe& probe, const std::uint8_t* key, EncryptionPath& path, RoundKeyWords& keys,
                     std::string& why);

// The round keys of another key through one encryption on a known path;
// false when the oracle failed.
bool encryptionRoundKeys(Probe& probe, const EncryptionPath& path, const std::uint8_t* key,
                         RoundKeyWords& keys);

// One round of the path on `block` without its round key.
void forwardRound(const EncryptionPath& path, std::uint8_t* block, int Nb, bool mixes);

}  // namespace rijndael::diagnosis
