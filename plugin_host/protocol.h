// What the program and a plug-in child say to each other over their two
// pipes: framed messages (type, length, payload), whose payloads are the
// plain records of records/ as bytes. Any request may be answered by an
// Overrun instead of its next record. Both ends are built from the same
// sources in the same build, so the layouts agree.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/known_answer_records.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"

namespace rijndael::plugin {

enum class MessageType : std::uint32_t {
    // child -> program
    Hello = 1,     // HelloInfo: the plug-in is loaded and its descriptor valid
    LoadFailed,    // text: why not, the end of one line
    RecordBegins,  // std::int32_t: the record (as the report numbers it) being computed
    Record,        // std::int32_t index, then the record's values (see SectionRequest)
    SectionDone,   // nothing
    Trace,         // MonteCarloTrace
    Rounds,        // RoundStates
    Overrun,       // text: a write past a guard (guard_bytes.h), the end of one line; the request ends
    KeySchedule,   // ExpandedKey
    PeerFailed,    // text: what a program behind a pipe did wrong, the end of a sentence about it
    WorkDone,      // std::int32_t exit code, then a message (may be empty): the end of a child's work
    WorkStep,      // text: the step of its work a child begins ("answering FILE"), for a message
    CallBegins,    // std::uint8_t, a PluginCall: the first call of its kind in the record begun
    // program -> child
    ComputeSection = 100,  // SectionRequest
    TraceRecord,           // TraceRequest
    BlockRounds,           // RoundsRequest
    Conformance,  // ConformanceRequest: RecordBegins and Record (its std::int32_t result) per call, then
                  // SectionDone
    RandomCases,  // RandomRequest: RecordBegins and Record (a RandomOutcome) per case, then SectionDone
    MultiBlock,   // MultiBlockRequest: RecordBegins and Record (a MultiBlockOutcome) per case, then
                  // SectionDone
    PairTurns,    // TurnsRequest (pair_turns.h): RecordBegins and Record (a TurnOutcome) per turn, then
                  // SectionDone
    RoundKeys,    // RoundKeysRequest: KeySchedule
};

// The calls a child announces once per record (CallBegins), so that a crash
// is placed at its call.
enum class PluginCall : std::uint8_t { MakeKey, CipherInit, BlockEncrypt, BlockDecrypt, BlockRounds };

// The kind of a program behind a pipe, beside the plug-in kinds.
inline constexpr std::uint32_t PipePeerKind = 100;

struct HelloInfo {
    std::uint32_t kind = 0;  // RV_KIND_CIPHER_INTERFACE, RV_KIND_BLOCK_FUNCTION or PipePeerKind
    std::uint16_t pairs = 0;
    bool hasRounds = false;
    bool innerLoop = false;     // the implementation runs the Monte Carlo steps itself
    char name[128] = {};        // the descriptor's name, cut to fit
    bool hasRoundKeys = false;  // the implementation gives its expanded key
};

struct BlockValue {
    std::uint8_t bytes[MaxBlockBytes] = {};
};

struct MonteCarloValues {
    MonteCarloInput input;    // what the record starts from
    MonteCarloRecord record;  // computed from it
};

struct TableInput {
    bool encrypting = true;
    char keyText[MaxHexText] = {};
    std::uint8_t in[MaxBlockBytes] = {};
};

// One section of a report file to compute on the plug-in. The child answers
// RecordBegins and Record for each record, then SectionDone. The values of a
// Record: VariableKeyRecord (ecb_vk), a BlockValue, the ciphertext (ecb_vt),
// TableRecordValues (ecb_tbl), IntermediateValues (ecb_iv, index 0), or
// MonteCarloValues (Monte Carlo files, the chain followed on the plug-in's
// own values).
struct SectionRequest {
    std::uint8_t file = 0;  // index into ReportFiles
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    MonteCarloInput start;                               // Monte Carlo: record 0's input
    std::int32_t monteCarloRecords = MonteCarloRecords;  // Monte Carlo: records 0 .. this - 1
    std::int32_t monteCarloSteps = MonteCarloSteps;      // Monte Carlo: operations per record
    std::int32_t tableRecords = 0;
    TableInput table[KnownAnswerTableRecords];
};

// The Monte Carlo section a request of a Monte Carlo file stands for.
MonteCarloSection monteCarloSectionOf(const SectionRequest& request);

// Every output of one Monte Carlo record, for naming the first operation
// that differs.
struct TraceRequest {
    MonteCarloSection section;
    MonteCarloInput input;
};
struct MonteCarloTrace {
    std::int32_t steps = 0;  // operations done; fewer than MonteCarloSteps after a failure
    CallFailure failure;
    std::uint8_t outputs[MonteCarloSteps][MaxBlockBytes] = {};
};

// blockRounds for rounds 0 .. Nr of one block.
struct RoundsRequest {
    std::uint8_t direction = 0;
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    char keyText[MaxHexText] = {};
    std::uint8_t in[MaxBlockBytes] = {};
};
struct RoundStates {
    std::int32_t Nr = 0;
    std::int32_t results[15] = {};
    std::uint8_t states[15][MaxBlockBytes] = {};
};

// The expanded key of an encryption key, through the plug-in's round_keys.
struct RoundKeysRequest {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    char keyText[MaxHexText] = {};
};
struct ExpandedKey {
    // The bytes of the whole expanded key as round_keys says (round keys 0 ..
    // Nr, each laid out as a block); negative: it could not tell; 0: the key
    // was refused.
    std::int32_t size = 0;
    std::uint8_t bytes[15 * MaxBlockBytes] = {};
};

static_assert(std::is_trivially_copyable_v<SectionRequest> && std::is_trivially_copyable_v<MonteCarloTrace> &&
              std::is_trivially_copyable_v<VariableKeyRecord> &&
              std::is_trivially_copyable_v<IntermediateValues> &&
              std::is_trivially_copyable_v<MonteCarloRecord> && std::is_trivially_copyable_v<RoundStates>);

// Writes one message whole; false when the pipe is closed or fails.
bool writeMessage(int fd, MessageType type, const void* payload, std::size_t size);

template <typename T>
bool writeValue(int fd, MessageType type, const T& value) {
    return writeMessage(fd, type, &value, sizeof value);
}

enum class ReadStatus { Ok, End, TimedOut, Malformed };

// Reads one message, waiting until `deadline` at most (forever when it is
// the time point's maximum). End: the other side closed the pipe.
ReadStatus readMessage(int fd, std::chrono::steady_clock::time_point deadline, MessageType& type,
                       std::vector<unsigned char>& payload);

// Reads one message as above, with no deadline but a watcher asked at least
// every `interval` whether to go on, told whether nothing came in the last
// one: a status other than Ok ends the read with that status (End in the
// middle of a message is Malformed).
using Watcher = std::function<ReadStatus(bool quiet)>;
ReadStatus readMessage(int fd, MessageType& type, std::vector<unsigned char>& payload,
                       std::chrono::milliseconds interval, const Watcher& watcher);

// The end of a child's work, the one way every child reports it: the exit
// code it is about to end with and the message of a failure, if it has
// one. A child that ends without this message failed, whatever its exit
// status.
bool reportEndOfWork(int fd, std::int32_t code, std::string_view message = {});

// The largest payload either side sends (a trace), with room to spare.
inline constexpr std::size_t MaxPayload = sizeof(MonteCarloTrace) + 4096;

}  // namespace rijndael::plugin
