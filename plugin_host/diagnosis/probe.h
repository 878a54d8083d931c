// How a diagnosis asks an implementation for round states: one block, one
// key, one direction at a time through a RoundOracle (the plug-in's child in
// the program, a planted-fault model in tests), every answer kept so that
// the hypothesis found can be tested against all of them at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_host/diagnosis/components.h"

namespace rijndael::diagnosis {

struct ProbeQuery {
    bool encrypting = true;
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    std::uint8_t key[32] = {};
    std::uint8_t in[MaxBlockBytes] = {};
};

// The states after rounds 0 .. Nr (the standard's Nr) as blockRounds gives them.
struct ProbeStates {
    std::uint8_t states[MaxRounds + 1][MaxBlockBytes] = {};
};

// Answers one query; false, with `why` ("crashed with SIGSEGV"), when the
// implementation gave no states.
using RoundOracle = std::function<bool(const ProbeQuery&, ProbeStates&, std::string& why)>;

// The expanded key of `key` as the implementation itself gives it: round
// keys 0 .. Nr one after the other, each laid out as a block. False, with
// `why`, when it gave none.
using RoundKeysOracle =
    std::function<bool(std::int32_t keyLen, std::int32_t blockLen, const std::uint8_t* key,
                       std::vector<std::uint8_t>& bytes, std::string& why)>;

struct Observation {
    ProbeQuery query;
    ProbeStates answer;
};

class Probe {
public:
    Probe(const RoundOracle& oracle, std::int32_t keyLen, std::int32_t blockLen);

    std::int32_t keyLen() const { return keyLen_; }
    std::int32_t blockLen() const { return blockLen_; }
    int Nb() const { return blockLen_ / 32; }
    int bytes() const { return blockLen_ / 8; }
    int Nr() const { return standardRounds(keyLen_, blockLen_); }

    // The states of one block; false once the oracle has failed (failure()
    // then says how).
    bool ask(bool encrypting, const std::uint8_t* key, const std::uint8_t* in, ProbeStates& out);

    const std::string& failure() const { return failure_; }
    const std::vector<Observation>& observations() const { return seen_; }

private:
    const RoundOracle& oracle_;
    std::int32_t keyLen_;
    std::int32_t blockLen_;
    std::string failure_;
    std::vector<Observation> seen_;
};

}  // namespace rijndael::diagnosis
