// The decryption's own components from its round states, once the round
// keys are known from the encryption: the first round of decryption (from
// the ciphertext) is driven byte by byte, which shows InvShiftRows, whether
// it applies InvMixColumns and every entry of the inverse S-box; the next
// round, undone through that box, shows the InvMixColumns matrix.
#pragma once

#include <cstdint>
#include <string>

#include "plugin_host/diagnosis/encryption_probe.h"
#include "plugin_host/diagnosis/probe.h"

namespace rijndael::diagnosis {

struct DecryptionPath {
    std::uint8_t inverseSbox[256] = {};
    std::uint8_t inverseShifts[4] = {};  // row r rotated right by this many columns
    Matrix inverseMix = {};
    bool firstRoundMixes = false;
};

// Fills `path` for `key`, whose round keys `keys` are those of a cipher of
// `rounds` rounds. False when the oracle failed (probe.failure()) or the
// states do not show them (`why` says what).
bool probeDecryption(Probe& probe, const std::uint8_t* key, const RoundKeyWords& keys, int rounds,
                     DecryptionPath& path, std::string& why);

}  // namespace rijndael::diagnosis
