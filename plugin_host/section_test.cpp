// The expected values are computed here, in the program, on its own cipher:
// never in a process that has run plug-in code.
#include "plugin_host/section_test.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/plugin_sections.h"
#include "plugin_host/report_lines.h"
#include "plugin_host/section_records.h"
#include "plugin_host/state_grid.h"
#include "records/known_answer_records.h"
#include "records/monte_carlo_records.h"
#include "records/report_layout.h"
#include "records/report_set.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

using Records = std::vector<std::vector<unsigned char>>;

// Rebuilds a value from received bytes by copying, which avoids reading a byte buffer through a
// pointer of another type. A message shorter than T leaves the rest zero and a longer one is cut
// off, so the describe functions can run on a record whose size was wrong.
template <typename T>
T as(const std::vector<unsigned char>& bytes) {
    T value{};
    std::memcpy(&value, bytes.data(), bytes.size() < sizeof value ? bytes.size() : sizeof value);
    return value;
}

// Runs the section function on the built-in cipher. Both callbacks return true, so the output does
// not stop it. The bytes are copied because the pointer refers to values that need not outlive the
// call.
Records referenceRecords(const SectionRequest& request) {
    Records records;
    computeSectionRecords(builtinCipher(), request,
                          {[](std::int32_t) { return true; },
                           [&](std::int32_t, const void* values, std::size_t size) {
                               const auto* bytes = static_cast<const unsigned char*>(values);
                               records.emplace_back(bytes, bytes + size);
                               return true;
                           }});
    return records;
}

// Compares whole bytes of the length in use: 128 bits means the first 16 bytes, and what lies
// beyond them in the buffer is ignored.
bool same(const std::uint8_t* a, const std::uint8_t* b, std::int32_t bits) {
    return std::memcmp(a, b, static_cast<std::size_t>(bits / 8)) == 0;
}

bool same(const CallFailure& a, const CallFailure& b) {
    return a.call == b.call && (a.call == FailedCall::None || a.result == b.result);
}

// An empty name marks a code outside this list; faultText then prints the bare number.
std::string resultName(std::int32_t result) {
    switch (result) {
        case RESULT_OK: return "RESULT_OK";
        case ERR_KEY_DIRECTION: return "ERR_KEY_DIRECTION";
        case ERR_KEY_MATERIAL: return "ERR_KEY_MATERIAL";
        case ERR_KEY_INSTANCE: return "ERR_KEY_INSTANCE";
        case ERR_CIPHER_MODE: return "ERR_CIPHER_MODE";
        case ERR_CIPHER_STATE: return "ERR_CIPHER_STATE";
        case ERR_CIPHER_INSTANCE: return "ERR_CIPHER_INSTANCE";
        default: return {};
    }
}

// "blockEncrypt returned ERR_CIPHER_STATE (-5) on a valid call".
std::string faultText(const CallFailure& failure, std::int32_t expectedResult) {
    if (failure.call == FailedCall::None) return {};
    const std::string name = resultName(failure.result);
    std::string text =
        std::string(failedCallName(failure.call)) + " returned " +
        (name.empty() ? std::to_string(failure.result) : name + " (" + std::to_string(failure.result) + ")");
    // A bare number or RESULT_OK does not say what is wrong, so the due value is added: 64 instead
    // of 128 from blockEncrypt gives "blockEncrypt returned 64 where 128 was due on a valid call".
    if (name.empty() || failure.result == RESULT_OK) {
        text += " where " + std::to_string(expectedResult) + " was due";
    }
    return text + " on a valid call";
}

std::string hexOf(const std::uint8_t* bytes, std::int32_t bits) {
    return hexString(bytes, bits / 8);
}

// The inputs and the call of one block operation, for localising a round.
struct BlockCall {
    bool possible = false;
    RoundsRequest request;
};

// Packs one block operation into the request that both sides answer. keyText is hex text, and in
// must hold at least blockLen / 8 bytes.
BlockCall blockCall(std::uint8_t direction, std::int32_t keyLen, std::int32_t blockLen, const char* keyText,
                    const std::uint8_t* in) {
    BlockCall call;
    call.possible = true;
    call.request.direction = direction;
    call.request.keyLen = keyLen;
    call.request.blockLen = blockLen;
    std::strncpy(call.request.keyText, keyText, sizeof call.request.keyText - 1);
    std::memcpy(call.request.in, in, static_cast<std::size_t>(blockLen / 8));
    return call;
}

std::string roundTitle(int r, const char* who) {
    return std::string(who) + " round " + std::to_string(r);
}

// Names the first round whose state differs, from both sides' states of the
// same block, with the state before it and both states of it as grids.
void localiseRound(const Launch& launch, const BlockCall& call, RecordDifference& difference) {
    if (!call.possible) return;
    RoundStates expected;
    computeRoundStates(builtinCipher(), call.request, expected);
    RoundStates received;
    const Answer answer = blockRounds(launch, call.request, received);
    // A crash or a timeout here becomes a note, and the record's difference stands without a
    // round.
    if (!answer.complete) {
        difference.roundNote =
            "the plug-in's round states could not be read: it " + answer.end.describe(launch.timeout);
        return;
    }
    if (received.Nr == 0) {
        difference.roundNote = "no round states: the plug-in has no blockRounds";
        return;
    }
    const bool encrypting = call.request.direction == DIR_ENCRYPT;
    const std::int32_t bits = call.request.blockLen;
    const int Nr = expected.Nr;
    // Decrypting, the state after round Nr is the ciphertext given: the
    // comparison starts below it (blockRounds with Nr means Nr - 1 there).
    const int last = encrypting ? Nr : Nr - 1;
    // Steps follow the order of computation. With Nr = 10, encryption visits rounds 0 to 10 and
    // decryption rounds 9 down to 0, so the first mismatch met is the earliest one computed in
    // either direction.
    for (int step = 0; step <= last; ++step) {
        const int r = encrypting ? step : Nr - 1 - step;
        // The returned code is compared before the state, because a call that failed on one side
        // need not have filled its state.
        if (received.results[r] != expected.results[r]) {
            difference.round = r;
            difference.roundNote = "blockRounds for round " + std::to_string(r) + " returned " +
                                   std::to_string(received.results[r]) + ", not " +
                                   std::to_string(expected.results[r]);
            return;
        }
        if (same(received.states[r], expected.states[r], bits)) continue;
        difference.round = r;
        std::vector<GridColumn> columns;
        // Earlier steps all matched, so the expected state stands for both sides. A mismatch at
        // round 3 shows round 2 when encrypting and round 4 when decrypting; the first step of an
        // encryption has no column before it.
        if (step > 0) {
            const int before = encrypting ? r - 1 : r + 1;
            columns.push_back(
                {"round " + std::to_string(before) + " (both)", expected.states[before], nullptr});
        } else if (!encrypting) {
            columns.push_back({"round " + std::to_string(Nr) + " (the CT)", call.request.in, nullptr});
        }
        columns.push_back({roundTitle(r, "expected"), expected.states[r], nullptr});
        columns.push_back({roundTitle(r, "received"), received.states[r], expected.states[r]});
        // differenceColumn is given this buffer, so it is declared where it stays alive until
        // gridLines has run.
        std::uint8_t xored[MaxBlockBytes];
        columns.push_back(differenceColumn(expected.states[r], received.states[r], bits, xored));
        difference.grid = gridLines(columns, bits);
        difference.roundNote = std::string(encrypting ? "encryption" : "decryption") +
                               ": the state after round " + std::to_string(r) + " is the first to differ" +
                               (r > 0        ? ""
                                : encrypting ? " (round key 0 alone)"
                                             : " (the plaintext)");
        return;
    }
    difference.roundNote =
        "every round state of the block is as expected: the fault is outside the block "
        "cipher (chaining, the key or the mode)";
}

// ---- one record kind each --------------------------------------------------

struct Comparison {
    const SectionRequest& request;
    const Launch& launch;
    const ReportLayout& layout;
    std::int32_t keyLen;
    std::int32_t blockLen;
};

// Decides whether two records agree, on the fields that count for the kind and over the lengths of
// the section. testSection uses it to stop the child early as well as to find the first
// difference.
bool sameRecord(const Comparison& c, const std::vector<unsigned char>& expected,
                const std::vector<unsigned char>& received) {
    // Unequal sizes count as a difference before any conversion, which would pad or cut the bytes
    // unnoticed.
    if (expected.size() != received.size()) return false;
    switch (c.layout.file->kind) {
        case ReportKind::VariableKey: {
            const auto e = as<VariableKeyRecord>(expected);
            const auto r = as<VariableKeyRecord>(received);
            // The decrypted bytes are left out of the verdict; the mismatch flag stands for them,
            // and describeVariableKey shows them when the flag is the cause.
            return same(e.failure, r.failure) && same(e.ct, r.ct, c.blockLen) &&
                   e.decryptionMismatch == r.decryptionMismatch;
        }
        case ReportKind::VariableText:
            return same(as<BlockValue>(expected).bytes, as<BlockValue>(received).bytes, c.blockLen);
        case ReportKind::Tables: {
            const auto e = as<TableRecordValues>(expected);
            const auto r = as<TableRecordValues>(received);
            return e.made == r.made && same(e.out, r.out, c.blockLen);
        }
        case ReportKind::IntermediateValue: {
            const auto e = std::make_unique<IntermediateValues>(as<IntermediateValues>(expected));
            const auto r = std::make_unique<IntermediateValues>(as<IntermediateValues>(received));
            if (e->Nr != r->Nr) return false;
            for (int k = 0; k < e->Nr; ++k) {
                if (!same(e->encryption[k], r->encryption[k], c.blockLen) ||
                    !same(e->decryption[k], r->decryption[k], c.blockLen)) {
                    return false;
                }
            }
            return true;
        }
        case ReportKind::EcbMonteCarlo:
        case ReportKind::CbcMonteCarlo: {
            const auto e = as<MonteCarloValues>(expected);
            const auto r = as<MonteCarloValues>(received);
            // The inputs are compared as well as the outputs, so a chain that arrived at a
            // different key, IV or data for this record differs even where the outputs agree.
            return same(e.record.failure, r.record.failure) &&
                   same(e.record.last, r.record.last, c.blockLen) &&
                   same(e.record.previous, r.record.previous, c.blockLen) &&
                   same(e.input.key, r.input.key, c.keyLen) && same(e.input.iv, r.input.iv, c.blockLen) &&
                   same(e.input.data, r.input.data, c.blockLen);
        }
    }
    return false;
}

// Reports one fault in order of precedence: a failed call, then a wrong ciphertext, then a
// ciphertext that is right but does not decrypt back. The round search follows only when no call
// failed.
void describeVariableKey(const Comparison& c, int index, const std::vector<unsigned char>& expected,
                         const std::vector<unsigned char>& received, RecordDifference& d) {
    const auto e = as<VariableKeyRecord>(expected);
    const auto r = as<VariableKeyRecord>(received);
    char keyText[MaxHexText];
    variableKeyText(keyText, c.keyLen, index);
    d.inputs = {{"KEY", keyText}};
    d.value = "CT";
    d.expected = hexOf(e.ct, c.blockLen);
    d.received = hexOf(r.ct, c.blockLen);
    d.resultFault = faultText(r.failure, c.blockLen);
    // With the ciphertext right, the CT values would be two equal strings, so the value shown is
    // switched to the decryption.
    if (d.resultFault.empty() && same(e.ct, r.ct, c.blockLen) && r.decryptionMismatch) {
        d.value = "PT (the CT decrypted)";
        d.expected = hexOf(e.decrypted, c.blockLen);
        d.received = hexOf(r.decrypted, c.blockLen);
    }
    const std::uint8_t zero[MaxBlockBytes] = {};
    if (d.resultFault.empty()) {
        // The block replayed is the one that went wrong: decrypting the expected ciphertext if the
        // encryption agreed, otherwise encrypting the zero plaintext.
        localiseRound(c.launch,
                      same(e.ct, r.ct, c.blockLen)
                          ? blockCall(DIR_DECRYPT, c.keyLen, c.blockLen, keyText, e.ct)
                          : blockCall(DIR_ENCRYPT, c.keyLen, c.blockLen, keyText, zero),
                      d);
    }
}

// The record carries the ciphertext alone, so key and plaintext are rebuilt from the index before
// the round search. The zero key has keyLen / 4 hex digits: 48 for 192 bits.
void describeVariableText(const Comparison& c, int index, const std::vector<unsigned char>& expected,
                          const std::vector<unsigned char>& received, RecordDifference& d) {
    const std::string zeros(static_cast<std::size_t>(c.keyLen / 4), '0');
    std::uint8_t pt[MaxBlockBytes] = {};
    variableTextPlaintext(pt, c.blockLen, index);
    d.inputs = {{"KEY", zeros}, {"PT", hexOf(pt, c.blockLen)}};
    d.value = "CT";
    d.expected = hexOf(as<BlockValue>(expected).bytes, c.blockLen);
    d.received = hexOf(as<BlockValue>(received).bytes, c.blockLen);
    localiseRound(c.launch, blockCall(DIR_ENCRYPT, c.keyLen, c.blockLen, zeros.c_str(), pt), d);
}

void describeTables(const Comparison& c, int index, const std::vector<unsigned char>& expected,
                    const std::vector<unsigned char>& received, RecordDifference& d) {
    const auto e = as<TableRecordValues>(expected);
    const auto r = as<TableRecordValues>(received);
    const TableInput& in = c.request.table[index - 1];
    d.inputs = {{"KEY", in.keyText}, {in.encrypting ? "PT" : "CT", hexOf(in.in, c.blockLen)}};
    d.value = in.encrypting ? "CT" : "PT";
    d.expected = hexOf(e.out, c.blockLen);
    d.received = hexOf(r.out, c.blockLen);
    // A different result of makeKey explains the output by itself; the round search is skipped,
    // since it would need that same key.
    if (r.made != e.made) {
        d.resultFault = faultText({FailedCall::MakeKey, r.made}, e.made);
        return;
    }
    localiseRound(
        c.launch,
        blockCall(in.encrypting ? DIR_ENCRYPT : DIR_DECRYPT, c.keyLen, c.blockLen, in.keyText, in.in), d);
}

// Both records already hold the round states, so the first difference is found here without
// another run of the plug-in. Encryption is searched before decryption, and the search ends at the
// first state that differs.
void describeIntermediate(const Comparison& c, const std::vector<unsigned char>& expected,
                          const std::vector<unsigned char>& received, RecordDifference& d) {
    const auto e = std::make_unique<IntermediateValues>(as<IntermediateValues>(expected));
    const auto r = std::make_unique<IntermediateValues>(as<IntermediateValues>(received));
    char keyText[MaxHexText];
    std::uint8_t pt[MaxBlockBytes] = {};
    intermediateValueInputs(keyText, pt, c.keyLen, c.blockLen);
    d.inputs = {{"KEY", keyText}, {"PT", hexOf(pt, c.blockLen)}};
    const int Nr = e->Nr;
    for (int half = 0; half < 2; ++half) {
        const IntermediateHalfValues want = intermediateHalf(*e, pt, half);
        const IntermediateHalfValues got = intermediateHalf(*r, pt, half);
        const IntermediateHalf& layout = c.layout.halves[static_cast<std::size_t>(half)];
        for (int position = 1; position <= Nr; ++position) {
            // The final state is stored apart from the rounds: with Nr = 10, positions 1 to 9 read
            // rounds[0] to rounds[8] and position 10 reads last.
            const std::uint8_t* w = position < Nr ? want.rounds[position - 1] : want.last;
            const std::uint8_t* g = position < Nr ? got.rounds[position - 1] : got.last;
            if (same(w, g, c.blockLen)) continue;
            // The expected state one position back, which the search has already passed as equal:
            // position 5 shows rounds[3], while position 1 shows the value the half starts from.
            const std::uint8_t* before = position == 1 ? want.first : want.rounds[position - 2];
            const std::string name = position < Nr ? std::string(layout.roundName) + std::to_string(position)
                                                   : std::string(layout.last->name);
            d.value = name;
            d.line = intermediateLine(c.blockLen, c.keyLen, half, position);
            d.expected = hexOf(w, c.blockLen);
            d.received = hexOf(g, c.blockLen);
            // Decryption positions count away from the ciphertext, so the number is turned round
            // to match the rounds of localiseRound: with Nr = 10, position 3 is round 3 when
            // encrypting and round 7 when decrypting.
            d.round = half == 0 ? position : Nr - position;
            d.roundNote = std::string(half == 0 ? "encryption" : "decryption") + ": " + name +
                          " is the first state to differ";
            std::uint8_t xored[MaxBlockBytes];
            d.grid = gridLines({{"before (both)", before, nullptr},
                                {"expected " + name, w, nullptr},
                                {"received " + name, g, w},
                                differenceColumn(w, g, c.blockLen, xored)},
                               c.blockLen);
            return;
        }
    }
}

// The input of operation `op` (from 1) of a Monte Carlo record to the block
// cipher, from the record's inputs and the outputs of the operations before.
BlockCall monteCarloBlock(const MonteCarloSection& section, const MonteCarloInput& input,
                          const std::uint8_t (*outputs)[MaxBlockBytes], int op) {
    // Outputs 1 to op - 1 must be filled in; later ones are not read.
    const std::size_t bytes = static_cast<std::size_t>(section.blockLen / 8);
    std::uint8_t in[MaxBlockBytes] = {};
    const auto output = [&](int k) { return outputs[k - 1]; };  // of operation k
    // Here each operation after the first takes the output before it as its input. That holds for
    // CBC decryption too, where the IV is applied after the block cipher and so does not enter its
    // input.
    if (section.mode == ChainingMode::Ecb || section.direction == DIR_DECRYPT) {
        std::memcpy(in, op == 1 ? input.data : output(op - 1), bytes);
    } else {
        // CT(j) = E(PT(j) ^ IV(j)); IV(j) = CT(j - 1), PT(j) = IV(j - 1).
        const std::uint8_t* iv = op == 1 ? input.iv : output(op - 1);
        // Traced for CBC encryption: operation 1 takes data ^ iv, operation 2 takes iv ^ output 1,
        // operation 3 takes output 1 ^ output 2.
        const std::uint8_t* pt = op == 1 ? input.data : op == 2 ? input.iv : output(op - 2);
        for (std::size_t k = 0; k < bytes; ++k) in[k] = static_cast<std::uint8_t>(pt[k] ^ iv[k]);
    }
    char keyText[MaxHexText];
    bytesToHex(keyText, input.key, section.keyLen / 8);
    return blockCall(section.direction, section.keyLen, section.blockLen, keyText, in);
}

// Finds the operation inside the record that first goes wrong by replaying the whole record on
// both sides, then passes that one block to localiseRound.
void describeMonteCarlo(const Comparison& c, const std::vector<unsigned char>& expected,
                        const std::vector<unsigned char>& received, RecordDifference& d) {
    const auto e = as<MonteCarloValues>(expected);
    const auto r = as<MonteCarloValues>(received);
    const MonteCarloSection section = monteCarloSectionOf(c.request);
    const bool encrypting = section.direction == DIR_ENCRYPT;
    d.inputs = {{"KEY", hexOf(r.input.key, c.keyLen)}};
    if (section.mode == ChainingMode::Cbc) d.inputs.emplace_back("IV", hexOf(r.input.iv, c.blockLen));
    d.inputs.emplace_back(encrypting ? "PT" : "CT", hexOf(r.input.data, c.blockLen));
    d.value = encrypting ? "CT" : "PT";
    d.expected = hexOf(e.record.last, c.blockLen);
    d.received = hexOf(r.record.last, c.blockLen);

    // Both chains replayed from the plug-in's inputs of the record, side by side.
    auto want = std::make_unique<MonteCarloTrace>();
    MonteCarloRecord wantRecord;
    want->steps = monteCarloTrace(builtinCipher(), section, r.input, wantRecord, want->outputs);
    auto got = std::make_unique<MonteCarloTrace>();
    // The plug-in runs the record again with its outputs kept; a run that does not complete leaves
    // the values above with a note.
    const Answer answer = traceRecord(c.launch, {section, r.input}, *got);
    if (!answer.complete) {
        d.roundNote =
            "the plug-in's chain could not be replayed: it " + answer.end.describe(c.launch.timeout);
        return;
    }
    int op = 0;
    for (int k = 0; k < want->steps; ++k) {
        // A chain that ended early differs at its first absent output: 7 steps received, all of
        // them right, put op at 8.
        if (k >= got->steps || !same(want->outputs[k], got->outputs[k], c.blockLen)) {
            op = k + 1;
            break;
        }
    }
    // The replay agreed throughout, so the difference is left without an operation or a round.
    if (op == 0) return;
    d.operation = op;
    if (op > got->steps && got->failure.call != FailedCall::None) {
        // The due value depends on the call: the two setup calls return RESULT_OK, while a block
        // call returns the number of bits processed.
        d.resultFault = faultText(got->failure, got->failure.call == FailedCall::MakeKey ||
                                                        got->failure.call == FailedCall::CipherInit
                                                    ? RESULT_OK
                                                    : c.blockLen);
        return;
    }
    // Both sides agree on every output before op, so the expected outputs also give the input that
    // the plug-in's block cipher was due.
    localiseRound(c.launch, monteCarloBlock(section, r.input, want->outputs, op), d);
}

}  // namespace

// The block length is named only when it is not 128: 192-bit blocks with a 256-bit key give the
// report's name followed by " (192-bit blocks), 256-bit key".
std::string sectionName(const SectionId& id) {
    std::string name = ReportFiles[id.file].name;
    if (id.blockLen != 128) name += " (" + std::to_string(id.blockLen) + "-bit blocks)";
    return name + ", " + std::to_string(id.keyLen) + "-bit key";
}

// Gets the plug-in's records and the project's, finds the first that differs and has it described,
// then lays the way the child ended over that verdict. With countFurther the later differences are
// counted too; without it the child is stopped at the first one.
SectionResult testSection(const Launch& launch, const SectionRequest& request, bool countFurther) {
    SectionResult result;
    result.id = {request.file, request.keyLen, request.blockLen};
    const ReportLayout& layout = ReportLayouts[request.file];
    const ReportKind kind = layout.file->kind;
    const bool monteCarlo = kind == ReportKind::EcbMonteCarlo || kind == ReportKind::CbcMonteCarlo;
    // These kinds number their records from 0, the others from 1; d.index follows this.
    const bool fromZero = monteCarlo || kind == ReportKind::IntermediateValue;
    const int count = kind == ReportKind::IntermediateValue ? 1
                      : monteCarlo ? std::min(request.monteCarloRecords, MonteCarloRecords)
                                   : sectionRecords(layout, request.keyLen, request.blockLen);
    result.expectedRecords = count;
    const bool shortened = monteCarlo && request.monteCarloSteps < MonteCarloSteps;
    if (monteCarlo) result.steps = request.monteCarloSteps;

    const Comparison c{request, launch, layout, request.keyLen, request.blockLen};
    Records received;
    Records expected;
    Answer answer;
    if (countFurther) {
        // The project's records while the plug-in computes its own.
        std::future<Records> reference =
            std::async(std::launch::async, [&request] { return referenceRecords(request); });
        answer =
            computeSection(launch, request, [&](std::int32_t, const unsigned char* values, std::size_t size) {
                received.emplace_back(values, values + size);
                return true;
            });
        // Waits for the project's side, which is still filling its records until then; the
        // comparison below needs both sets whole.
        expected = reference.get();
    } else {
        // Only the first difference is wanted: the project's records first,
        // then the plug-in's compared as they come, its child stopped at the
        // first that differs.
        expected = referenceRecords(request);
        answer =
            computeSection(launch, request, [&](std::int32_t, const unsigned char* values, std::size_t size) {
                // Stored before the verdict, so that the record that stops the child is still
                // there for the search below.
                received.emplace_back(values, values + size);
                const std::size_t k = received.size() - 1;
                return k < expected.size() && sameRecord(c, expected[k], received[k]);
            });
    }

    std::size_t firstAt = received.size();
    std::size_t compared = 0;
    for (std::size_t k = 0; k < received.size() && k < expected.size(); ++k, ++compared) {
        if (!sameRecord(c, expected[k], received[k])) {
            firstAt = k;
            break;
        }
    }
    if (firstAt < received.size() && firstAt < expected.size()) {
        RecordDifference d;
        // Position 4 is I=5 in a variable-key section and I=4 in a Monte Carlo one.
        d.index = static_cast<int>(firstAt) + (fromZero ? 0 : 1);
        // A shortened section has no record in the project's report.
        if (kind != ReportKind::IntermediateValue && !shortened) {
            d.line = recordLine(layout, request.blockLen, request.keyLen, d.index);
        }
        switch (kind) {
            case ReportKind::VariableKey:
                describeVariableKey(c, d.index, expected[firstAt], received[firstAt], d);
                break;
            case ReportKind::VariableText:
                describeVariableText(c, d.index, expected[firstAt], received[firstAt], d);
                break;
            case ReportKind::Tables:
                describeTables(c, d.index, expected[firstAt], received[firstAt], d);
                break;
            case ReportKind::IntermediateValue:
                describeIntermediate(c, expected[firstAt], received[firstAt], d);
                break;
            case ReportKind::EcbMonteCarlo:
            case ReportKind::CbcMonteCarlo:
                describeMonteCarlo(c, expected[firstAt], received[firstAt], d);
                break;
        }
        result.first = std::move(d);
        result.status = SectionResult::Status::Differs;
        // The break skipped the loop's own increment, so the differing record is counted here.
        compared = firstAt + 1;
        // One flag per compared record, from position 0: a first difference at position 2 gives
        // false, false, true. withoutRoundStatesLines reads flag k as record k + 1, so none may be
        // left out.
        result.recordDiffers.assign(firstAt, false);
        result.recordDiffers.push_back(true);
        if (countFurther) {
            result.further = 0;
            for (std::size_t k = firstAt + 1; k < received.size() && k < expected.size(); ++k, ++compared) {
                bool differs = false;
                if (monteCarlo) {
                    // From the plug-in's own inputs of the record, as the checker's
                    // "follows from" rule judges a record.
                    auto own = as<MonteCarloValues>(received[k]);
                    // After one wrong output the two chains part, and later records would differ
                    // from the project's for that reason alone. Recomputing from the record's own
                    // input counts a record only when the plug-in got that step wrong.
                    MonteCarloValues mine;
                    mine.input = own.input;
                    monteCarloRecord(builtinCipher(), monteCarloSectionOf(request), own.input, mine.record);
                    differs = !same(mine.record.failure, own.record.failure) ||
                              !same(mine.record.last, own.record.last, request.blockLen) ||
                              !same(mine.record.previous, own.record.previous, request.blockLen);
                } else {
                    differs = !sameRecord(c, expected[k], received[k]);
                }
                result.further += differs ? 1 : 0;
                result.recordDiffers.push_back(differs);
            }
        }
    }
    result.records = static_cast<int>(compared);

    // A child stopped on purpose at a difference has not failed, so it does not come in here.
    if (!answer.complete && !answer.stopped) {
        const ChildEnd& end = answer.end;
        // This replaces Differs as well; a difference found before the end remains in
        // result.first.
        result.status = end.kind == ChildEnd::TimedOut  ? SectionResult::Status::TimedOut
                        : end.kind == ChildEnd::Crashed ? SectionResult::Status::Crashed
                                                        : SectionResult::Status::Failed;
        std::string where;
        if (answer.lastBegun >= 0) {
            const char* verb = "computing";
            if (kind == ReportKind::Tables) {
                // Table records up to TableEncryptionRecords encrypt and the rest decrypt, so the
                // verb depends on the record; a Monte Carlo or variable-text section takes it from
                // the direction of its report.
                verb = answer.lastBegun <= TableEncryptionRecords ? "encrypting" : "decrypting";
            } else if (monteCarlo || kind == ReportKind::VariableText) {
                verb = layout.file->direction == DIR_DECRYPT ? "decrypting" : "encrypting";
            }
            // A program behind a pipe is named by its requests instead
            // (peer_link.h); a write past a guard names its call itself.
            where = (answer.lastCall >= 0 && launch.role != "peer" && end.kind != ChildEnd::Overran
                         ? " while in " + callName(answer.lastCall, launch.blockFunction) + " for"
                         : std::string(" while ") + verb) +
                    " " + sectionName(result.id) +
                    (kind == ReportKind::IntermediateValue ? "" : ", I=" + std::to_string(answer.lastBegun));
        } else {
            where = " before its first record of " + sectionName(result.id);
        }
        result.end = launch.role + " " + end.describe(launch.timeout) + where;
    } else if (!answer.stopped && !result.first && received.size() != expected.size()) {
        // The records compared agreed, but their number is wrong, which must not pass as Ok.
        result.status = SectionResult::Status::Failed;
        result.end = "the plug-in gave " + std::to_string(received.size()) + " records of " +
                     std::to_string(expected.size());
    }
    if (answer.endedAfterWork()) {
        // Every record arrived; a child that then fails is a plug-in that
        // fails in use all the same (a leak checker's status, a destructor
        // that crashes).
        if (result.status == SectionResult::Status::Ok) result.status = SectionResult::Status::Failed;
        result.end +=
            (result.end.empty() ? "" : "; ") + launch.role + " " + answer.end.describe(launch.timeout);
    }
    return result;
}

}  // namespace rijndael::plugin
