// The timing request of the pipe protocol (capability "timing"): the peer
// times key set-up plus one encryption for each input with its own clock, so
// that a timing test of a program behind a pipe measures the cipher, not the
// pipe. Made and read here; PeerLink::ask sends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rijndael::plugin {

struct TimingInput {
    std::vector<std::uint8_t> key;    // keyLen / 8 bytes
    std::vector<std::uint8_t> block;  // blockLen / 8 bytes
};

// The request's words (after its number): "timing KEYBITS BLOCKBITS KEY
// BLOCK ...", for 1 .. MaxTimingInputs inputs.
std::string timingRequest(std::int32_t keyLen, std::int32_t blockLen, const std::vector<TimingInput>& inputs);

// The words of the answer after "ok": exactly `count` whole numbers of
// nanoseconds, in order. False, with `fault` the end of a sentence about the
// peer ("answered with 3 times where 4 were due"), otherwise.
bool readTimingAnswer(const std::vector<std::string>& fields, std::size_t count,
                      std::vector<std::uint64_t>& nanoseconds, std::string& fault);

}  // namespace rijndael::plugin
