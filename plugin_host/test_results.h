// What the plug-in test found, section by section: the values the console
// lines and the JSON document (plugin_host/test_json.h) are made from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugin_host/diagnosis/diagnosis.h"

namespace rijndael::plugin {

// One section of one report file.
struct SectionId {
    int file = 0;  // index into ReportFiles
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
};

// "ecb_tbl.txt, 256-bit key", and " (192-bit blocks)" after the file name
// for blocks other than 128 bits.
std::string sectionName(const SectionId& id);

// The first record of a section whose values differ.
struct RecordDifference {
    int index = 0;  // as the report numbers it (I=); 0 for the intermediate values
    int line = 0;   // the line of the project's report that holds it
    std::vector<std::pair<std::string, std::string>> inputs;  // "KEY", digits
    std::string value;              // the name of the value that differs: "CT", "PT", "CT3"
    std::string expected;           // the project's, in digits
    std::string received;           // the plug-in's
    std::string resultFault;        // the plug-in's result code as the fault, or empty
    int operation = 0;              // Monte Carlo: the first operation whose output differs (from 1)
    int round = -1;                 // the first round whose state differs, -1: not localised
    std::string roundNote;          // why not, or what the round states show
    std::vector<std::string> grid;  // the states around that round (state_grid.h)
    // The components of the section's pair, probed for the first section of
    // a run that differs (in output order) when the plug-in gives round states.
    std::optional<diagnosis::Diagnosis> diagnosis;
    // Without round states, instead: that a diagnosis needs them, and the one
    // S-box entry that explains the known-answer records, when one does.
    std::vector<std::string> withoutRoundStates;
};

struct SectionResult {
    SectionId id;
    enum class Status { Ok, Differs, Crashed, TimedOut, Failed } status = Status::Ok;
    int records = 0;  // records of the section compared
    int expectedRecords = 0;
    std::optional<RecordDifference> first;
    int further = -1;  // records after the first that differ too; -1: not counted
    // Whether each record compared differs, from the first on, when one does
    // (up to the first alone when the later ones are not counted).
    std::vector<bool> recordDiffers;
    std::string end;    // how the child ended when not by itself, with where
    int steps = 10000;  // Monte Carlo: operations a record (fewer at the quick level)
    // How the section was computed: "block by block", or "records run in the
    // implementation" for Monte Carlo records whose operations it ran itself.
    std::string computed = "block by block";
};

// One conformance call whose result code is not the expected one.
struct ConformanceNote {
    std::string call;      // "makeKey with direction 2"
    std::string expected;  // "ERR_KEY_DIRECTION (-1)"
    std::string received;
    std::string rule;  // the words of <rijndael-vectors/plugin.h> for the call
};

struct ConformanceResult {
    bool run = false;
    int calls = 0;   // in the table
    int made = 0;    // whose result the child sent
    int notRun = 0;  // after the child ended: calls - made - 1 (the call it ended in)
    std::vector<ConformanceNote> notes;
    std::string end;  // how the child ended when it did not finish, with the call
};

// The multi-block cases of one pair (extra_checks.h).
struct MultiBlockResult {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    int cases = 0;  // compared
    int differing = 0;
    std::vector<std::string> findings;  // one sentence each: which call, which arrangement or mode
    std::vector<std::string> first;     // the first differing case, line by line
    std::string end;
};

// The random cases of one pair.
struct RandomResult {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    int cases = 0;  // compared
    int differing = 0;
    std::vector<std::string> first;  // the first differing case, line by line
    std::string end;
};

// The state-across-pairs check (pair_turns.h).
struct PairsResult {
    bool run = false;
    int turns = 0;  // compared
    int expectedTurns = 0;
    int pairs = 0;
    std::vector<std::string> first;  // the first record that differs, line by line, with the pair before it
    std::string end;
};

// A pair or a file not tested, and why.
struct NotTested {
    std::string what;  // "192-bit key, 128-bit blocks", "ecb_iv.txt"
    std::string why;
    std::int32_t keyLen = 0;  // a pair's lengths; 0 for anything else
    std::int32_t blockLen = 0;
};

struct TestResults {
    std::string plugin;  // the file
    std::string name;    // the descriptor's name
    std::string kind;    // "cipher interface", "block function"
    bool hasRounds = false;
    bool hasRoundKeys = false;  // it gives its expanded key
    bool innerLoop = false;     // a program over a pipe that runs Monte Carlo records itself
    bool quick = false;         // --level quick: shortened Monte Carlo sections
    std::uint16_t pairs = 0;
    std::vector<SectionResult> sections;  // in the order tested
    std::vector<NotTested> notTested;
    bool stoppedEarly = false;  // --first-failure ended the test
    ConformanceResult conformance;
    bool strict = false;  // conformance notes count as failures
    std::vector<RandomResult> random;
    std::vector<MultiBlockResult> multiBlock;
    PairsResult statePairs;
    unsigned long long seed = 0;
    int randomCount = 0;
    bool diagnosed = false;                       // test --diagnose: the pairs probed, no sections
    std::vector<diagnosis::Diagnosis> diagnoses;  // one per pair, in the order probed
};

}  // namespace rijndael::plugin
