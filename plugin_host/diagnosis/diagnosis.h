// The diagnosis of one pair of key and block lengths: the implementation's
// components recovered from its round states (encryption, key expansion,
// decryption), the hypothesis they make tested against every state seen,
// and each component named as the standard or with what differs, one
// sentence per fault. When the recovered components do not explain the
// states, nothing is named: the outcome says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host/diagnosis/probe.h"

namespace rijndael::diagnosis {

// One row of the component table: "S-box", and its faults (none: as the standard).
struct ComponentRow {
    std::string component;
    std::vector<std::string> faults;
};

struct Diagnosis {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    enum class Outcome { Standard, Faults, Unexplained, Failed } outcome = Outcome::Failed;
    // Unexplained: what the states do not show; Failed: how the oracle failed.
    std::string note;
    // Standard and Faults: every component. Otherwise at most the key
    // schedule, when the round keys the implementation gives differ.
    std::vector<ComponentRow> rows;
    int queries = 0;  // blocks asked for

    // Every fault of every row, in table order.
    std::vector<std::string> faults() const;
};

// The text a row shows when it has no fault.
inline constexpr const char* AsTheStandard = "as the standard";
// What an unexplained diagnosis says before its reason.
inline constexpr const char* NoHypothesis = "no single-component hypothesis explains the states";

// The key the pair is probed with: bytes 00 01 02 ... (keyLen / 8 of them).
// Each S-box entry x the rounds have wrong is then read by the key expansion
// through the key of keyLen / 8 bytes x.
void probeKey(std::uint8_t (&key)[32]);

// With `roundKeys` (may be empty), the expanded key the implementation gives
// is compared first, word by word, with the standard's and with the one its
// round states show.
Diagnosis diagnosePair(const RoundOracle& oracle, std::int32_t keyLen, std::int32_t blockLen,
                       const RoundKeysOracle& roundKeys = {});

}  // namespace rijndael::diagnosis
