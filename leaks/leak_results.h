// The results of a leak search, as the console text and the JSON document
// both take them: per pair and direction, what each method found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "leaks/memcheck_findings.h"

namespace rijndael::leaks {

struct TimingOutcome {
    unsigned long long measurements = 0;
    double t = 0;              // the largest |t|, with its sign (positive: the all-zero key is slower)
    std::string test = "raw";  // "raw", or the cropping percentile ("99.90")
    std::string unit;          // "cycles" or "ns"
    double meanFixed = 0;      // that test's means of the all-zero key and of the random keys
    double meanRandom = 0;
    bool stoppedEarly = false;

    bool leaks() const;  // |t| above the finding threshold
};

struct DirectionResult {
    std::int32_t keyBits = 128;
    std::int32_t blockBits = 128;
    bool decrypting = false;

    bool memcheckRun = false;
    std::string memcheckFailure;  // why the search could not finish; empty when it did
    MemcheckOutcome memcheck;

    bool timingRun = false;
    std::string timingFailure;
    TimingOutcome timing;

    bool leaks() const;   // block-operation findings, or a timing difference
    bool failed() const;  // a search that could not finish
};

struct LeakResults {
    std::string plugin;  // the file as given, or the command line of a program behind a pipe; escaped
    std::string name;
    std::string kind;  // "cipher interface", "block function" or "program behind a pipe"
    bool hasRounds = false;
    bool deterministic = false;  // methods run
    bool timing = false;
    std::string valgrind;                 // "valgrind-3.19.0", where the deterministic method ran
    std::string fallback;                 // why the deterministic method was not run, where it was asked for
    unsigned long long measurements = 0;  // the timing budget
    std::uint64_t seed = 0;
    std::vector<DirectionResult> directions;

    bool leaks() const;
    bool failed() const;
};

// The console text of the results (leak_report.cpp), in three parts so that
// each direction can be written as soon as it is known: the plug-in and the
// methods; one direction; the notes and the result line.
std::string headerText(const LeakResults& results);
std::string directionText(const LeakResults& results, const DirectionResult& direction);
std::string closingText(const LeakResults& results);
// "128-bit key, 128-bit blocks, encryption"
std::string directionName(const DirectionResult& direction);

// The JSON document (leak_json.cpp); written to `path`, false with `why` when it cannot be.
std::string resultsJson(const LeakResults& results);

}  // namespace rijndael::leaks
