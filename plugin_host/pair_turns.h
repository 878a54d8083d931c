// State carried from one key and block length to the next: one child
// computes, pair after pair in one process, the first records of ecb_vt.txt
// and a few random cases of each pair the test covers, each pair twice, in an
// order where the key and the block length change from each turn to the
// next. An implementation that goes wrong once it has used another length
// (a schedule kept in a global, a buffer sized for the first key) fails
// here, though every section, each in a fresh child, passes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/extra_checks.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

inline constexpr int TurnVariableTextRecords = 16;  // ecb_vt.txt records 1 .. 16
inline constexpr int TurnRandomCases = 4;
inline constexpr int MaxTurns = 18;  // the nine pairs, twice

// Answered by RecordBegins and Record (a TurnOutcome) per turn, then SectionDone.
struct TurnsRequest {
    std::int32_t count = 0;
    std::int32_t keyLen[MaxTurns] = {};
    std::int32_t blockLen[MaxTurns] = {};
    std::uint64_t seed = 0;  // of the random cases
};

struct TurnOutcome {
    BlockValue variableText[TurnVariableTextRecords];
    RandomOutcome random[TurnRandomCases];
};

// The turns over `pairs` (key length, block length), each twice: both
// lengths change at every turn where the pairs allow it, else at least one
// (one block length only: the key length alone changes).
TurnsRequest turnsOver(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs, std::uint64_t seed);

// The random cases of a turn: those of its pair under the request's seed.
RandomRequest turnRandomRequest(const TurnsRequest& request, int turn);

// Turn `turn` computed on `cipher`, in whatever state earlier turns left it.
void computeTurn(const CipherImplementation& cipher, const TurnsRequest& request, int turn,
                 TurnOutcome& outcome);

}  // namespace rijndael::plugin
