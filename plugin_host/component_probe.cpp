/*
 * Runs a diagnosis whose questions are answered by a child process: diagnosePair calls the two
 * oracles, which send a request, wait for the matching reply and copy it out. The oracles share
 * `child` and `ended` by reference. The child starts with the first question and serves all later
 * ones; after the first failure it is finished and gone, and `ended` makes every further question
 * fail at once.
 */
#include "plugin_host/component_probe.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/protocol.h"
#include "text/hex.h"

namespace rijndael::plugin {

diagnosis::Diagnosis diagnosePlugin(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                                    bool withRoundKeys) {
    std::unique_ptr<PluginChild> child;
    bool ended = false;
    const std::string who = "the " + launch.role;
    // Ends the probe: with `what`, or how the child ended once killed.
    const auto stop = [&](std::string& why, const std::string& what) {
        if (child != nullptr) {
            // An empty `what` means that only the child's end can explain the failure, so it is
            // killed and described. With a reason given, finish() still reaps the child, but how
            // it ended is dropped.
            if (what.empty()) child->kill();
            const ChildEnd end = child->finish();
            why = what.empty() ? who + " " + end.describe(launch.timeout) + " during the probe" : what;
            child.reset();
        } else {
            why = what;
        }
        // From here on `child` is null, so the closing step after the diagnosis does not finish it
        // a second time.
        ended = true;
        return false;
    };
    // The child's answer of type `wanted`, past its announcements of the
    // calls it makes.
    const auto answer = [&](MessageType wanted, std::size_t size, std::vector<unsigned char>& payload,
                            std::string& why) {
        MessageType type{};
        while (child->next(type, payload) == ReadStatus::Ok) {
            // The size is checked with the type because the callers copy the payload straight into
            // a struct of that size.
            if (type == wanted && payload.size() == size) return true;
            if (type == MessageType::RecordBegins || type == MessageType::CallBegins) continue;
            const std::string text(payload.begin(), payload.end());
            if (type == MessageType::Overrun) {
                // After an overrun the child's memory can no longer be relied on, so it is killed
                // rather than left to end by itself.
                child->kill();
                return stop(why, who + " " +
                                     ChildEnd{ChildEnd::Overran, 0, 0, text}.describe(launch.timeout) +
                                     " during the probe");
            }
            if (type == MessageType::PeerFailed) return stop(why, who + " " + text + " during the probe");
            // An unexpected message, or a right type of the wrong size, is treated like a lost
            // child: stop() kills it and reports its end.
            break;
        }
        return stop(why, {});
    };
    const auto started = [&](std::string& why) {
        // Tested before `child`, so a child that failed is never replaced by a new one.
        if (ended) return false;
        if (child != nullptr) return true;
        ChildEnd end;
        child = PluginChild::start(launch, end);
        if (child != nullptr) return true;
        why = who + " " + end.describe(launch.timeout) + " when started for the probe";
        ended = true;
        return false;
    };
    const diagnosis::RoundKeysOracle roundKeys = [&](std::int32_t kl, std::int32_t bl,
                                                     const std::uint8_t* key,
                                                     std::vector<std::uint8_t>& bytes, std::string& why) {
        if (!started(why)) return false;
        RoundKeysRequest request;
        request.keyLen = kl;
        request.blockLen = bl;
        // The key length is in bits: 128 gives 16 bytes, written as 32 hex digits.
        bytesToHex(request.keyText, key, kl / 8);
        std::vector<unsigned char> payload;
        auto expanded = std::make_unique<ExpandedKey>();
        if (!child->sendValue(MessageType::RoundKeys, request)) return stop(why, {});
        if (!answer(MessageType::KeySchedule, sizeof *expanded, payload, why)) return false;
        std::memcpy(expanded.get(), payload.data(), sizeof *expanded);
        // Zero and negative sizes are the two refusals that expandedKey in the child reports; they
        // are sorted out before the cast to an unsigned type below.
        if (expanded->size <= 0) {
            return stop(why, expanded->size == 0 ? "round_keys was not given the probe's key"
                                                 : "round_keys could not tell the expanded key");
        }
        const auto size = static_cast<std::size_t>(expanded->size);
        // The size comes from the plug-in, so it is held against the array before assign() reads
        // that many bytes.
        if (size > sizeof expanded->bytes) {
            return stop(why, "round_keys gives " + std::to_string(size) + " bytes, more than 15 round keys");
        }
        bytes.assign(expanded->bytes, expanded->bytes + size);
        return true;
    };
    const diagnosis::RoundOracle oracle = [&](const diagnosis::ProbeQuery& q, diagnosis::ProbeStates& out,
                                              std::string& why) {
        if (!started(why)) return false;
        RoundsRequest request;
        request.direction = q.encrypting ? DIR_ENCRYPT : DIR_DECRYPT;
        request.keyLen = q.keyLen;
        request.blockLen = q.blockLen;
        bytesToHex(request.keyText, q.key, q.keyLen / 8);
        std::memcpy(request.in, q.in, static_cast<std::size_t>(q.blockLen / 8));
        std::vector<unsigned char> payload;
        RoundStates states;
        if (!child->sendValue(MessageType::BlockRounds, request)) return stop(why, {});
        if (!answer(MessageType::Rounds, sizeof states, payload, why)) return false;
        std::memcpy(&states, payload.data(), sizeof states);
        if (states.Nr == 0) return stop(why, who + " gives no round states");
        // Encryption has a state for rounds 0 to Nr, decryption for 0 to Nr - 1: with Nr = 10,
        // that is 11 states against 10.
        const int last = q.encrypting ? states.Nr : states.Nr - 1;
        for (int r = 0; r <= last; ++r) {
            // One failed round fails the whole question, though states of earlier rounds may
            // already have been copied to `out`.
            if (states.results[r] != RESULT_OK) {
                return stop(why, "blockRounds for round " + std::to_string(r) + " returned " +
                                     std::to_string(states.results[r]) + " during the probe");
            }
            std::memcpy(out.states[r], states.states[r], sizeof out.states[r]);
        }
        return true;
    };
    // Without round keys an empty function is passed, which diagnosePair can test for.
    diagnosis::Diagnosis d = diagnosis::diagnosePair(
        oracle, keyLen, blockLen, withRoundKeys ? roundKeys : diagnosis::RoundKeysOracle{});
    if (child != nullptr) {
        const ChildEnd end = child->finish();
        // A child that answered everything but then ended badly makes the findings void, so the
        // rows are cleared. A diagnosis that has already failed keeps its own note.
        if (end.kind != ChildEnd::Finished && d.outcome != diagnosis::Diagnosis::Outcome::Failed) {
            d.outcome = diagnosis::Diagnosis::Outcome::Failed;
            d.rows.clear();
            d.note = who + " " + end.describe(launch.timeout) + " at the end of the probe";
        }
    }
    return d;
}

}  // namespace rijndael::plugin
