/*
 * Sends one query to the oracle, clears the state bytes beyond the block and records the query
 * with its answer; the first failure is kept and ends all later asking.
 */
#include "plugin_host/diagnosis/probe.h"

#include <cstring>

namespace rijndael::diagnosis {

Probe::Probe(const RoundOracle& oracle, std::int32_t keyLen, std::int32_t blockLen)
    : oracle_(oracle), keyLen_(keyLen), blockLen_(blockLen) {}

bool Probe::ask(bool encrypting, const std::uint8_t* key, const std::uint8_t* in, ProbeStates& out) {
    if (!failure_.empty()) return false;
    Observation o;
    o.query.encrypting = encrypting;
    o.query.keyLen = keyLen_;
    o.query.blockLen = blockLen_;
    std::memcpy(o.query.key, key, static_cast<std::size_t>(keyLen_ / 8));
    std::memcpy(o.query.in, in, static_cast<std::size_t>(bytes()));
    if (!oracle_(o.query, o.answer, failure_)) {
        // An empty failure_ means that nothing has failed, so a silent oracle needs a text here
        // for the next ask to stop at once.
        if (failure_.empty()) failure_ = "gave no round states";
        return false;
    }
    // Bytes past the block are not the implementation's: cleared, so that
    // states compare whole.
    for (auto& state : o.answer.states) {
        std::memset(state + bytes(), 0, static_cast<std::size_t>(MaxBlockBytes - bytes()));
    }
    out = o.answer;
    seen_.push_back(o);
    return true;
}

}  // namespace rijndael::diagnosis
