/*
 * Dispatches a section request by report kind to a routine that computes its records on whichever
 * cipher is passed in. A record is announced through begins, computed, then handed as raw bytes to
 * record; a false from either ends the section with false. Variable-key, variable-text and table
 * records are numbered from 1, the intermediate values and Monte Carlo records from 0. A separate
 * path outside this protocol fills the round states of a single block.
 */
#include "plugin_host/section_records.h"

#include <memory>
#include <string>

#include "records/known_answer_records.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"

namespace rijndael::plugin {

namespace {

// The bytes passed are the object's own memory, at times a temporary, so a receiver that keeps
// them must copy them during the call.
template <typename T>
bool hand(const SectionOutput& output, std::int32_t index, const T& values) {
    return output.record(index, &values, sizeof values);
}

bool variableKeySection(const CipherImplementation& cipher, const SectionRequest& r,
                        const SectionOutput& output) {
    // One record for each key bit: a 128-bit key gives indices 1 to 128.
    for (int index = 1; index <= r.keyLen; ++index) {
        char keyText[MaxHexText];
        variableKeyText(keyText, r.keyLen, index);
        if (!output.begins(index) ||
            !hand(output, index, variableKeyRecord(cipher, r.keyLen, r.blockLen, keyText))) {
            return false;
        }
    }
    return true;
}

bool variableTextSection(const CipherImplementation& cipher, const SectionRequest& r,
                         const SectionOutput& output) {
    const std::string zeros(static_cast<std::size_t>(r.keyLen / 4), '0');
    auto key = std::make_unique<VariableTextKey>();
    // Record 1 is announced before the key is set up, so that a crash in the setup is placed at
    // that record; the loop therefore skips the announcement for index 1.
    if (!output.begins(1)) return false;
    makeVariableTextKey(cipher, *key, r.keyLen, r.blockLen, zeros.c_str());
    for (int index = 1; index <= r.blockLen; ++index) {
        std::uint8_t pt[MaxBlockBytes] = {};
        BlockValue ct;
        variableTextPlaintext(pt, r.blockLen, index);
        if (index > 1 && !output.begins(index)) return false;
        variableTextRecord(*key, pt, ct.bytes);
        if (!hand(output, index, ct)) return false;
    }
    return true;
}

bool tablesSection(const CipherImplementation& cipher, const SectionRequest& r, const SectionOutput& output) {
    // Bounded by the constant as well as by the request, so a larger count in the request does not
    // run the loop further.
    for (int k = 0; k < r.tableRecords && k < KnownAnswerTableRecords; ++k) {
        const TableInput& in = r.table[k];
        if (!output.begins(k + 1) ||
            !hand(output, k + 1,
                  tableRecord(cipher, r.keyLen, r.blockLen, in.encrypting, in.keyText, in.in))) {
            return false;
        }
    }
    return true;
}

bool intermediateSection(const CipherImplementation& cipher, const SectionRequest& r,
                         const SectionOutput& output) {
    char keyText[MaxHexText];
    std::uint8_t pt[MaxBlockBytes] = {};
    intermediateValueInputs(keyText, pt, r.keyLen, r.blockLen);
    if (!output.begins(0)) return false;
    auto values =
        std::make_unique<IntermediateValues>(intermediateValues(cipher, r.keyLen, r.blockLen, keyText, pt));
    return hand(output, 0, *values);
}

bool monteCarloSection(const CipherImplementation& cipher, const SectionRequest& r,
                       const SectionOutput& output) {
    const MonteCarloSection section = monteCarloSectionOf(r);
    MonteCarloValues values;
    values.input = r.start;
    const int records = r.monteCarloRecords < MonteCarloRecords ? r.monteCarloRecords : MonteCarloRecords;
    for (int index = 0; index < records; ++index) {
        if (!output.begins(index)) return false;
        monteCarloRecord(cipher, section, values.input, values.record);
        if (!hand(output, index, values)) return false;
        // The failing record has been handed over by now. The chain ends because the next input
        // would have to come from its outputs, and the section still returns true.
        if (values.record.failure.call != FailedCall::None) break;
        MonteCarloInput next;
        nextMonteCarloInput(section, values.input, values.record, next);
        // The next input comes from this cipher's own outputs, so one wrong record carries into
        // those after it.
        values.input = next;
    }
    return true;
}

}  // namespace

MonteCarloSection monteCarloSectionOf(const SectionRequest& request) {
    const ReportFile& file = ReportFiles[request.file];
    return {file.kind == ReportKind::CbcMonteCarlo ? ChainingMode::Cbc : ChainingMode::Ecb, file.direction,
            request.keyLen, request.blockLen, request.monteCarloSteps};
}

bool computeSectionRecords(const CipherImplementation& cipher, const SectionRequest& request,
                           const SectionOutput& output) {
    switch (ReportFiles[request.file].kind) {
        case ReportKind::VariableKey: return variableKeySection(cipher, request, output);
        case ReportKind::VariableText: return variableTextSection(cipher, request, output);
        case ReportKind::Tables: return tablesSection(cipher, request, output);
        case ReportKind::IntermediateValue: return intermediateSection(cipher, request, output);
        case ReportKind::EcbMonteCarlo:
        case ReportKind::CbcMonteCarlo: return monteCarloSection(cipher, request, output);
    }
    return false;
}

void computeRoundStates(const CipherImplementation& cipher, const RoundsRequest& request,
                        RoundStates& states) {
    // Cleared first, so that the early return below leaves no earlier states behind.
    states = RoundStates{};
    const int Nr = intermediateRounds(request.keyLen, request.blockLen);
    if (cipher.blockRounds == nullptr || Nr == 0) return;
    states.Nr = Nr;
    Instances in(cipher, request.blockLen);
    cipher.makeKey(in.key(), request.direction, request.keyLen, request.keyText);
    cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    // Both ends are included: Nr = 10 makes 11 calls. The results are stored unjudged, for the
    // comparison of the two sides to look at.
    for (int r = 0; r <= Nr; ++r) {
        states.results[r] =
            cipher.blockRounds(in.instance(), in.key(), request.in, request.blockLen, states.states[r], r);
    }
}

}  // namespace rijndael::plugin
