/*
 * Decodes one request at a time, computes its answer on the loaded cipher and writes the reply to
 * the `out` descriptor. Some requests get a single reply message; the others get a stream in which
 * each index is announced by beginRecord, computed, and sent as a Record, with SectionDone closing
 * the stream. Where guardsHeld is called, it stands between the computation and the sending, so an
 * Overrun takes the place of the result it spoils. Any failed step returns false without
 * SectionDone.
 */
#include "plugin_host/child_requests.h"

#include <cstring>
#include <memory>

#include "plugin_host/block_function_cipher.h"
#include "plugin_host/call_announcer.h"
#include "plugin_host/extra_checks.h"
#include "plugin_host/guard_bytes.h"
#include "plugin_host/pair_turns.h"
#include "plugin_host/section_records.h"
#include "records/report_set.h"

namespace rijndael::plugin {

namespace {

// A Record message: the index, then the values.
bool sendRecord(int out, std::int32_t index, const void* values, std::size_t size) {
    // Index and values go out as one message: a conformance result, itself an int32, makes a
    // payload of 8 bytes, the first 4 holding the index.
    std::vector<unsigned char> bytes(sizeof index + size);
    std::memcpy(bytes.data(), &index, sizeof index);
    std::memcpy(bytes.data() + sizeof index, values, size);
    return writeMessage(out, MessageType::Record, bytes.data(), bytes.size());
}

// False, with the Overrun sent, when the plug-in wrote past a guard since
// the last look: the request then ends.
bool guardsHeld(int out) {
    const std::string finding = takeOverrun();
    if (finding.empty()) return true;
    // The outcome of this write is not looked at, since the caller gets false and gives up the
    // request either way.
    writeMessage(out, MessageType::Overrun, finding.data(), finding.size());
    return false;
}

// The payload must have exactly the size of T: one byte more or less is refused and leaves `value`
// untouched. Copying the bytes, rather than casting the pointer, needs no alignment of the
// payload, but T has to be trivially copyable.
template <typename T>
bool read(const std::vector<unsigned char>& payload, T& value) {
    if (payload.size() != sizeof value) return false;
    std::memcpy(&value, payload.data(), sizeof value);
    return true;
}

// The expanded key of a key made for encryption on fresh instances: -1
// without roundKeys, 0 when the key is refused.
void expandedKey(const CipherImplementation& cipher, const RoundKeysRequest& request, ExpandedKey& out) {
    // Size -1 also stands for a key and block length pair whose bit is missing from cipher.pairs;
    // makeKey is then not called at all.
    out.size = -1;
    if (cipher.roundKeys == nullptr || (pairBit(request.keyLen, request.blockLen) & cipher.pairs) == 0)
        return;
    Instances in(cipher, request.blockLen);
    if (cipher.makeKey(in.key(), DIR_ENCRYPT, request.keyLen, request.keyText) != RESULT_OK) {
        out.size = 0;
        return;
    }
    // The plug-in's own return value becomes the size unchecked against the buffer, so a reader
    // has to compare it with sizeof bytes before using it, as diagnosePlugin does.
    out.size = cipher.roundKeys(in.key(), out.bytes, sizeof out.bytes);
}

}  // namespace

bool serveRequest(int out, const CipherImplementation& cipher, MessageType type,
                  const std::vector<unsigned char>& payload) {
    switch (type) {
        case MessageType::ComputeSection: {
            auto request = std::make_unique<SectionRequest>();
            // `file` is looked at only once read() has filled the request; an index equal to
            // ReportFileCount is already refused.
            if (!read(payload, *request) || request->file >= ReportFileCount) return false;
            const SectionOutput output{[out](std::int32_t index) { return beginRecord(out, index); },
                                       [out](std::int32_t index, const void* values, std::size_t size) {
                                           // A false from here tells computeSectionRecords that
                                           // the record was not sent, because of an overrun or a
                                           // failed write.
                                           return guardsHeld(out) && sendRecord(out, index, values, size);
                                       }};
            // SectionDone is written only when computeSectionRecords reports success, so its
            // arrival means that the section is complete.
            return computeSectionRecords(cipher, *request, output) &&
                   writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::TraceRecord: {
            TraceRequest request;
            if (!read(payload, request)) return false;
            auto trace = std::make_unique<MonteCarloTrace>();
            MonteCarloRecord record;
            trace->steps = monteCarloTrace(cipher, request.section, request.input, record, trace->outputs);
            // Only the failure is taken over from `record`; the step count and the outputs are
            // already in the trace.
            trace->failure = record.failure;
            return guardsHeld(out) && writeValue(out, MessageType::Trace, *trace);
        }
        case MessageType::BlockRounds: {
            RoundsRequest request;
            if (!read(payload, request)) return false;
            RoundStates states;
            computeRoundStates(cipher, request, states);
            return guardsHeld(out) && writeValue(out, MessageType::Rounds, states);
        }
        case MessageType::Conformance: {
            ConformanceRequest request;
            if (!read(payload, request)) return false;
            // Call by call, each announced first and its result sent as it
            // returns, so that a crash is placed and no result is invented.
            const std::int32_t count = conformanceCallCount(request.nullPointers);
            for (std::int32_t k = 0; k < count; ++k) {
                if (!beginRecord(out, k)) return false;
                const std::int32_t result = runConformanceCall(cipher, k, request.nullPointers);
                // The result is sent whatever its value is; nothing here judges whether it
                // conforms.
                if (!guardsHeld(out) || !sendRecord(out, k, &result, sizeof result)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::RandomCases: {
            RandomRequest request;
            if (!read(payload, request)) return false;
            // With a count of 0 the loop does not run and SectionDone is the whole answer.
            for (std::int32_t k = 0; k < request.count; ++k) {
                if (!beginRecord(out, k)) return false;
                auto outcome = std::make_unique<RandomOutcome>();
                // The case is made here from the request and k and is not sent back, so the
                // receiver has only the index to match an outcome with its case.
                runRandomCase(cipher, request, randomCase(request, k), *outcome);
                if (!guardsHeld(out) || !sendRecord(out, k, outcome.get(), sizeof *outcome)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::MultiBlock: {
            MultiBlockRequest request;
            if (!read(payload, request)) return false;
            const std::int32_t count = multiBlockCaseCount(request);
            for (std::int32_t k = 0; k < count; ++k) {
                if (!beginRecord(out, k)) return false;
                const auto c = std::make_unique<MultiBlockCase>(multiBlockCase(request, k));
                // A block function's own calls are arranged as the case's buffers.
                setBlockCallArrangement(inPlace(c->arrangement));
                auto outcome = std::make_unique<MultiBlockOutcome>();
                runMultiBlockCase(cipher, request, *c, *outcome);
                // Must come before the check below, which can return: otherwise the arrangement of
                // this case would stay in force for later requests.
                resetBlockCallArrangement();
                if (!guardsHeld(out) || !sendRecord(out, k, outcome.get(), sizeof *outcome)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::RoundKeys: {
            RoundKeysRequest request;
            if (!read(payload, request)) return false;
            // The text arrives as raw bytes that may fill the whole array, so a terminator is
            // forced into the last place before makeKey gets it as a string.
            request.keyText[sizeof request.keyText - 1] = '\0';
            auto expanded = std::make_unique<ExpandedKey>();
            expandedKey(cipher, request, *expanded);
            // A KeySchedule goes out even when no key could be expanded; its size, -1 or 0, then
            // tells the receiver why.
            return writeValue(out, MessageType::KeySchedule, *expanded);
        }
        case MessageType::PairTurns: {
            TurnsRequest request;
            // Counts from 0 to MaxTurns inclusive are accepted; anything else is refused before
            // the first turn is announced.
            if (!read(payload, request) || request.count < 0 || request.count > MaxTurns) return false;
            for (std::int32_t k = 0; k < request.count; ++k) {
                if (!beginRecord(out, k)) return false;
                auto outcome = std::make_unique<TurnOutcome>();
                computeTurn(cipher, request, k, *outcome);
                if (!guardsHeld(out) || !sendRecord(out, k, outcome.get(), sizeof *outcome)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        // A message type that is not a request handled above counts as malformed.
        default: return false;
    }
}

}  // namespace rijndael::plugin
