#include "plugin_host/component_probe.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/protocol.h"
#include "text/hex.h"

namespace rijndael::plugin {

diagnosis::Diagnosis diagnosePlugin(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen) {
    std::unique_ptr<PluginChild> child;
    bool ended = false;
    const auto stop = [&](std::string& why, const std::string& what) {
        if (child != nullptr) {
            if (what.empty()) child->kill();
            const ChildEnd end = child->finish();
            why = what.empty() ? "the plug-in " + end.describe(launch.timeout) + " during the probe" : what;
            child.reset();
        } else {
            why = what;
        }
        ended = true;
        return false;
    };
    const diagnosis::RoundOracle oracle = [&](const diagnosis::ProbeQuery& q, diagnosis::ProbeStates& out,
                                              std::string& why) {
        if (ended) return false;
        if (child == nullptr) {
            ChildEnd end;
            child = PluginChild::start(launch, end);
            if (child == nullptr) {
                why = "the plug-in " + end.describe(launch.timeout) + " when started for the probe";
                ended = true;
                return false;
            }
        }
        RoundsRequest request;
        request.direction = q.encrypting ? DIR_ENCRYPT : DIR_DECRYPT;
        request.keyLen = q.keyLen;
        request.blockLen = q.blockLen;
        bytesToHex(request.keyText, q.key, q.keyLen / 8);
        std::memcpy(request.in, q.in, static_cast<std::size_t>(q.blockLen / 8));
        MessageType type{};
        std::vector<unsigned char> payload;
        RoundStates states;
        if (!child->sendValue(MessageType::BlockRounds, request) ||
            child->next(type, payload) != ReadStatus::Ok || type != MessageType::Rounds ||
            payload.size() != sizeof states) {
            return stop(why, {});
        }
        std::memcpy(&states, payload.data(), sizeof states);
        if (states.Nr == 0) return stop(why, "the plug-in gives no round states");
        const int last = q.encrypting ? states.Nr : states.Nr - 1;
        for (int r = 0; r <= last; ++r) {
            if (states.results[r] != RESULT_OK) {
                return stop(why, "blockRounds for round " + std::to_string(r) + " returned " +
                                     std::to_string(states.results[r]) + " during the probe");
            }
            std::memcpy(out.states[r], states.states[r], sizeof out.states[r]);
        }
        return true;
    };
    diagnosis::Diagnosis d = diagnosis::diagnosePair(oracle, keyLen, blockLen);
    if (child != nullptr) {
        const ChildEnd end = child->finish();
        if (end.kind != ChildEnd::Finished && d.outcome != diagnosis::Diagnosis::Outcome::Failed) {
            d.outcome = diagnosis::Diagnosis::Outcome::Failed;
            d.rows.clear();
            d.note = "the plug-in " + end.describe(launch.timeout) + " at the end of the probe";
        }
    }
    return d;
}

}  // namespace rijndael::plugin
