#include "plugin_host/child_requests.h"

#include <cstring>
#include <memory>

#include "plugin_host/call_announcer.h"
#include "plugin_host/extra_checks.h"
#include "plugin_host/pair_turns.h"
#include "plugin_host/section_records.h"
#include "records/report_set.h"

namespace rijndael::plugin {

namespace {

// A Record message: the index, then the values.
bool sendRecord(int out, std::int32_t index, const void* values, std::size_t size) {
    std::vector<unsigned char> bytes(sizeof index + size);
    std::memcpy(bytes.data(), &index, sizeof index);
    std::memcpy(bytes.data() + sizeof index, values, size);
    return writeMessage(out, MessageType::Record, bytes.data(), bytes.size());
}

template <typename T>
bool read(const std::vector<unsigned char>& payload, T& value) {
    if (payload.size() != sizeof value) return false;
    std::memcpy(&value, payload.data(), sizeof value);
    return true;
}

}  // namespace

bool serveRequest(int out, const CipherImplementation& cipher, MessageType type,
                  const std::vector<unsigned char>& payload) {
    switch (type) {
        case MessageType::ComputeSection: {
            auto request = std::make_unique<SectionRequest>();
            if (!read(payload, *request) || request->file >= ReportFileCount) return false;
            const SectionOutput output{[out](std::int32_t index) { return beginRecord(out, index); },
                                       [out](std::int32_t index, const void* values, std::size_t size) {
                                           return sendRecord(out, index, values, size);
                                       }};
            return computeSectionRecords(cipher, *request, output) &&
                   writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::TraceRecord: {
            TraceRequest request;
            if (!read(payload, request)) return false;
            auto trace = std::make_unique<MonteCarloTrace>();
            MonteCarloRecord record;
            trace->steps = monteCarloTrace(cipher, request.section, request.input, record, trace->outputs);
            trace->failure = record.failure;
            return writeValue(out, MessageType::Trace, *trace);
        }
        case MessageType::BlockRounds: {
            RoundsRequest request;
            if (!read(payload, request)) return false;
            RoundStates states;
            computeRoundStates(cipher, request, states);
            return writeValue(out, MessageType::Rounds, states);
        }
        case MessageType::Conformance: {
            ConformanceRequest request;
            if (!read(payload, request)) return false;
            ConformanceResults results;
            results.count = conformanceCallCount(request.nullPointers);
            // Call by call, each announced first, so that a crash is placed.
            for (int k = 0; k < results.count; ++k) {
                if (!beginRecord(out, static_cast<std::int32_t>(k))) return false;
                results.results[k] = runConformanceCall(cipher, k, request.nullPointers);
            }
            return writeValue(out, MessageType::ConformanceDone, results);
        }
        case MessageType::RandomCases: {
            RandomRequest request;
            if (!read(payload, request)) return false;
            for (std::int32_t k = 0; k < request.count; ++k) {
                if (!beginRecord(out, k)) return false;
                auto outcome = std::make_unique<RandomOutcome>();
                runRandomCase(cipher, request, randomCase(request, k), *outcome);
                if (!sendRecord(out, k, outcome.get(), sizeof *outcome)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        case MessageType::PairTurns: {
            TurnsRequest request;
            if (!read(payload, request) || request.count < 0 || request.count > MaxTurns) return false;
            for (std::int32_t k = 0; k < request.count; ++k) {
                if (!beginRecord(out, k)) return false;
                auto outcome = std::make_unique<TurnOutcome>();
                computeTurn(cipher, request, k, *outcome);
                if (!sendRecord(out, k, outcome.get(), sizeof *outcome)) return false;
            }
            return writeMessage(out, MessageType::SectionDone, nullptr, 0);
        }
        default: return false;
    }
}

}  // namespace rijndael::plugin
