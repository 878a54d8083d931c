/*
 * Runs one request in one child and reports how far it got. The public functions differ only in
 * the request they send and the reply they wait for; recordsOf serves those answered by a stream
 * of records, and exchange does the talking for all but the loading. exchange starts the child,
 * sends the request, reads messages until the final one, a fault or a stop, and then settles the
 * Answer from what was read and how the child ended. Loading needs no request, because the Hello
 * is there once the child has started.
 */
#include "plugin_host/plugin_sections.h"

#include <cstring>

#include "plugin_host/peer_target.h"
#include "text/escape.h"

namespace rijndael::plugin {

namespace {

// Reads answers until one of type `last` (true) or anything else ends them.
// A handler that returns false after setting *stopRequested ends the child
// at once: the answer is then `stopped`, not broken.
template <typename Handle>
Answer exchange(const Launch& launch, MessageType requestType, const void* request, std::size_t size,
                MessageType last, Handle&& handle, const bool* stopRequested = nullptr) {
    Answer answer;
    std::unique_ptr<PluginChild> child = PluginChild::start(launch, answer.end);
    if (child == nullptr) return answer;
    if (!child->send(requestType, request, size)) {
        // A failed send often means the child has died, so its own end is the better reason.
        // Broken is used only when it nevertheless finished normally.
        answer.end = child->finish();
        if (answer.end.kind == ChildEnd::Finished)
            answer.end = {ChildEnd::Broken, 0, 0, "the request was not taken"};
        return answer;
    }
    MessageType type{};
    std::vector<unsigned char> payload;
    ReadStatus status;
    std::string overrun;
    std::string peerFault;
    while ((status = child->next(type, payload)) == ReadStatus::Ok) {
        // The text is kept and becomes the end after finish, which would otherwise overwrite it.
        if (type == MessageType::PeerFailed) {
            peerFault.assign(payload.begin(), payload.end());
            break;
        }
        if (type == MessageType::RecordBegins && payload.size() == sizeof(std::int32_t)) {
            std::memcpy(&answer.lastBegun, payload.data(), sizeof answer.lastBegun);
            // Calls are counted within a record, so a new record clears the last one; otherwise a
            // crash before its first call would be blamed on a call of the record before.
            answer.lastCall = -1;
        } else if (type == MessageType::CallBegins && payload.size() == 1) {
            answer.lastCall = payload[0];
        } else if (type == MessageType::Overrun) {
            overrun.assign(payload.begin(), payload.end());
            // An empty overrun means none happened in the test after the loop, so a message
            // without text needs one here.
            if (overrun.empty()) overrun = "wrote past a guard";
            child->kill();
            break;
        } else if (type == last) {
            // The final message counts only if the handler accepts it: a payload of the wrong size
            // leaves the answer incomplete.
            answer.complete = handle(type, payload);
            break;
        } else if (!handle(type, payload)) {
            // The handler returns false both for a message it does not expect and for a stop by
            // the caller; the flag tells the two apart.
            answer.stopped = stopRequested != nullptr && *stopRequested;
            break;
        }
    }
    // Killed before finish is called, so that a child still computing does not have to be waited
    // for.
    if (answer.stopped) {
        child->kill();
    }
    answer.end = child->finish();
    // The answer is whole, so only the text changes: complete stays true, and endedAfterWork
    // reports the failure.
    if (answer.complete &&
        (answer.end.kind == ChildEnd::Exited || answer.end.kind == ChildEnd::Crashed ||
         answer.end.kind == ChildEnd::TimedOut || answer.end.kind == ChildEnd::OverMemory)) {
        answer.end.text = "after its work";
    }
    // What the child said about itself outranks how it ended, because a child killed after an
    // overrun would otherwise be reported by that kill.
    if (!overrun.empty()) {
        answer.end = {ChildEnd::Overran, 0, 0, overrun};
    } else if (!peerFault.empty()) {
        answer.end = {ChildEnd::Refused, 0, 0, peerFault};
    } else if (!answer.complete && !answer.stopped && answer.end.kind == ChildEnd::Finished) {
        // The child finished normally but its answer did not. status tells why: End when the
        // messages ran out, Malformed for one that could not be read, and otherwise a readable
        // message that the handler refused.
        answer.end = status == ReadStatus::End
                         ? ChildEnd{ChildEnd::Exited, 0, 0, "before its answer was complete"}
                         : ChildEnd{ChildEnd::Broken, 0, 0,
                                    status == ReadStatus::Malformed ? "a malformed message"
                                                                    : "an answer out of order"};
    }
    return answer;
}

template <typename T>
bool copyInto(const std::vector<unsigned char>& payload, T& value) {
    // The size must match exactly; a shorter payload would be read past its end, and a longer one
    // is not the structure expected.
    if (payload.size() != sizeof value) return false;
    std::memcpy(&value, payload.data(), sizeof value);
    return true;
}

// A request answered by Record messages, each an index and its values, up
// to SectionDone; onRecord may stop the child at any record.
Answer recordsOf(const Launch& launch, MessageType type, const void* request, std::size_t size,
                 const RecordCallback& onRecord) {
    bool stop = false;
    return exchange(
        launch, type, request, size, MessageType::SectionDone,
        [&](MessageType reply, const std::vector<unsigned char>& payload) {
            if (reply == MessageType::SectionDone) return true;
            // A record must hold at least its index. One with an index and no values is passed on
            // with size 0.
            if (reply != MessageType::Record || payload.size() < sizeof(std::int32_t)) return false;
            std::int32_t index = 0;
            std::memcpy(&index, payload.data(), sizeof index);
            // The callback's answer is turned round: true from onRecord means go on, so stop
            // becomes false and the handler returns true.
            stop = !onRecord(index, payload.data() + sizeof index, payload.size() - sizeof index);
            return !stop;
        },
        &stop);
}

}  // namespace

std::string callName(int call, bool blockFunction) {
    switch (static_cast<PluginCall>(call)) {
        case PluginCall::MakeKey: return blockFunction ? "set_key" : "makeKey";
        case PluginCall::CipherInit: return "cipherInit";
        case PluginCall::BlockEncrypt: return blockFunction ? "encrypt_block" : "blockEncrypt";
        case PluginCall::BlockDecrypt: return blockFunction ? "decrypt_block" : "blockDecrypt";
        case PluginCall::BlockRounds:
            return blockFunction ? "encrypt_rounds or decrypt_rounds" : "blockRounds";
    }
    // A number outside the enumeration still gets a name, such as "call 200", since lastCall comes
    // straight from a byte the child sent.
    return "call " + std::to_string(call);
}

bool describePlugin(const Launch& launch, HelloInfo& hello, ChildEnd& end) {
    std::unique_ptr<PluginChild> child = PluginChild::start(launch, end);
    if (child == nullptr) return false;
    hello = child->hello();
    end = child->finish();
    return end.kind == ChildEnd::Finished;
}

std::string loadPlugin(const Launch& launch, HelloInfo& hello) {
    if (launch.helper.empty()) {
        return "cannot find rijndael-vectors-plugin-host, the helper that runs plug-ins";
    }
    ChildEnd end;
    // Cleared first, so that pairs still being 0 afterwards means no Hello was read.
    hello = {};
    if (describePlugin(launch, hello, end)) return {};
    // A Hello read: the plug-in loaded, and the child failed after it.
    const bool loaded = hello.pairs != 0;
    // These two kinds already carry text that completes the sentence after the plug-in's name; the
    // others are described with the time limit and the stage reached.
    return shownTarget(launch.plugin) + " " +
           (end.kind == ChildEnd::Refused || end.kind == ChildEnd::NotStarted
                ? end.text
                : end.describe(launch.timeout) + (loaded ? " after it was loaded" : " while it was loaded"));
}

Answer computeSection(const Launch& launch, const SectionRequest& request, const RecordCallback& onRecord) {
    // The request travels as its raw bytes, as in the functions below, so this program and the
    // helper must be built with the same layout of it.
    return recordsOf(launch, MessageType::ComputeSection, &request, sizeof request, onRecord);
}

Answer conformanceCalls(const Launch& launch, const ConformanceRequest& request,
                        const RecordCallback& onRecord) {
    return recordsOf(launch, MessageType::Conformance, &request, sizeof request, onRecord);
}

Answer randomCases(const Launch& launch, const RandomRequest& request, const RecordCallback& onRecord) {
    return recordsOf(launch, MessageType::RandomCases, &request, sizeof request, onRecord);
}

Answer multiBlockCases(const Launch& launch, const MultiBlockRequest& request,
                       const RecordCallback& onRecord) {
    return recordsOf(launch, MessageType::MultiBlock, &request, sizeof request, onRecord);
}

Answer pairTurns(const Launch& launch, const TurnsRequest& request, const RecordCallback& onRecord) {
    return recordsOf(launch, MessageType::PairTurns, &request, sizeof request, onRecord);
}

Answer traceRecord(const Launch& launch, const TraceRequest& request, MonteCarloTrace& trace) {
    // One message is the whole answer. trace is written only when the payload has its exact size,
    // so it may be used only when the answer is complete.
    return exchange(
        launch, MessageType::TraceRecord, &request, sizeof request, MessageType::Trace,
        [&](MessageType, const std::vector<unsigned char>& payload) { return copyInto(payload, trace); });
}

Answer blockRounds(const Launch& launch, const RoundsRequest& request, RoundStates& states) {
    return exchange(
        launch, MessageType::BlockRounds, &request, sizeof request, MessageType::Rounds,
        [&](MessageType, const std::vector<unsigned char>& payload) { return copyInto(payload, states); });
}

}  // namespace rijndael::plugin
