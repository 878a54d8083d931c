#include "plugin_host/child_requests.h"

#include <cstring>
#include <memory>

#include "records/report_set.h"

namespace rijndael::plugin {

namespace {

// A Record message: the index, then the values.
template <typename T>
bool sendRecord(int out, std::int32_t index, const T& values) {
    std::vector<unsigned char> bytes(sizeof index + sizeof values);
    std::memcpy(bytes.data(), &index, sizeof index);
    std::memcpy(bytes.data() + sizeof index, &values, sizeof values);
    return writeMessage(out, MessageType::Record, bytes.data(), bytes.size());
}

bool begins(int out, std::int32_t index) {
    return writeValue(out, MessageType::RecordBegins, index);
}

bool variableKeySection(int out, const CipherImplementation& cipher, const SectionRequest& r) {
    for (int index = 1; index <= r.keyLen; ++index) {
        char keyText[MaxHexText];
        variableKeyText(keyText, r.keyLen, index);
        if (!begins(out, index)) return false;
        if (!sendRecord(out, index, variableKeyRecord(cipher, r.keyLen, r.blockLen, keyText))) return false;
    }
    return true;
}

bool variableTextSection(int out, const CipherImplementation& cipher, const SectionRequest& r) {
    const std::string zeros(static_cast<std::size_t>(r.keyLen / 4), '0');
    auto key = std::make_unique<VariableTextKey>();
    if (!begins(out, 1)) return false;
    makeVariableTextKey(cipher, *key, r.keyLen, r.blockLen, zeros.c_str());
    for (int index = 1; index <= r.blockLen; ++index) {
        std::uint8_t pt[MaxBlockBytes] = {};
        std::uint8_t ct[MaxBlockBytes] = {};
        variableTextPlaintext(pt, r.blockLen, index);
        if (index > 1 && !begins(out, index)) return false;
        variableTextRecord(*key, pt, ct);
        if (!sendRecord(out, index, ct)) return false;
    }
    return true;
}

bool tablesSection(int out, const CipherImplementation& cipher, const SectionRequest& r) {
    for (int k = 0; k < r.tableRecords && k < KnownAnswerTableRecords; ++k) {
        const TableInput& in = r.table[k];
        if (!begins(out, k + 1)) return false;
        if (!sendRecord(out, k + 1, tableRecord(cipher, r.keyLen, r.blockLen, in.encrypting, in.keyText, in.in))) {
            return false;
        }
    }
    return true;
}

bool intermediateSection(int out, const CipherImplementation& cipher, const SectionRequest& r) {
    char keyText[MaxHexText];
    std::uint8_t pt[MaxBlockBytes] = {};
    intermediateValueInputs(keyText, pt, r.keyLen, r.blockLen);
    if (!begins(out, 0)) return false;
    auto values = std::make_unique<IntermediateValues>(intermediateValues(cipher, r.keyLen, r.blockLen, keyText, pt));
    return sendRecord(out, 0, *values);
}

struct MonteCarloValues {
    MonteCarloInput input;
    MonteCarloRecord record;
};

bool monteCarloSection(int out, const CipherImplementation& cipher, const SectionRequest& r) {
    const ReportFile& file = ReportFiles[r.file];
    const MonteCarloSection section{file.kind == ReportKind::CbcMonteCarlo ? ChainingMode::Cbc : ChainingMode::Ecb,
                                    file.direction, r.keyLen, r.blockLen};
    MonteCarloValues values;
    values.input = r.start;
    const int records = r.monteCarloRecords < MonteCarloRecords ? r.monteCarloRecords : MonteCarloRecords;
    for (int index = 0; index < records; ++index) {
        if (!begins(out, index)) return false;
        monteCarloRecord(cipher, section, values.input, values.record);
        if (!sendRecord(out, index, values)) return false;
        if (values.record.failure.call != FailedCall::None) break;
        MonteCarloInput next;
        nextMonteCarloInput(section, values.input, values.record, next);
        values.input = next;
    }
    return true;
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
            bool sent = false;
            switch (ReportFiles[request->file].kind) {
                case ReportKind::VariableKey: sent = variableKeySection(out, cipher, *request); break;
                case ReportKind::VariableText: sent = variableTextSection(out, cipher, *request); break;
                case ReportKind::Tables: sent = tablesSection(out, cipher, *request); break;
                case ReportKind::IntermediateValue: sent = intermediateSection(out, cipher, *request); break;
                default: sent = monteCarloSection(out, cipher, *request); break;
            }
            return sent && writeMessage(out, MessageType::SectionDone, nullptr, 0);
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
            states.Nr = roundsFor(request.keyLen, request.blockLen);
            if (cipher.blockRounds != nullptr && states.Nr > 0) {
                Instances in(cipher, request.blockLen);
                cipher.makeKey(in.key(), request.direction, request.keyLen, request.keyText);
                cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
                for (int r = 0; r <= states.Nr; ++r) {
                    states.results[r] =
                        cipher.blockRounds(in.instance(), in.key(), request.in, request.blockLen, states.states[r], r);
                }
            }
            return writeValue(out, MessageType::Rounds, states);
        }
        default:
            return false;
    }
}

}  // namespace rijndael::plugin
