// The records of one section as the plug-in test compares them, computed on
// any implementation: the child computes them on the plug-in, the program on
// its own cipher, through the same function, so that both sides make the
// same calls in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// What a section hands over: `begins` before each record is computed (so a
// crash can be placed), `record` with its values (their layout in
// protocol.h). Either returning false stops the section.
struct SectionOutput {
    std::function<bool(std::int32_t index)> begins;
    std::function<bool(std::int32_t index, const void* values, std::size_t size)> record;
};

// Computes the records of `request` on `cipher`. A Monte Carlo chain follows
// the implementation's own outputs and stops after a record with a failure.
// False when the output stopped it.
bool computeSectionRecords(const CipherImplementation& cipher, const SectionRequest& request,
                           const SectionOutput& output);

// The round states of one block (rounds 0 .. Nr), as the child answers a
// BlockRounds request; states.Nr is 0 when the implementation has no
// blockRounds or the lengths have no rounds.
void computeRoundStates(const CipherImplementation& cipher, const RoundsRequest& request,
                        RoundStates& states);

}  // namespace rijndael::plugin
