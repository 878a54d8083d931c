// What `rijndael-vectors test PLUGIN` is asked to do: the plain record that
// the command line fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rijndael {

// The Monte Carlo sections of --level quick: the size of the validation
// programs' Monte Carlo test, for implementations too slow for 400 records of
// 10,000 operations.
inline constexpr int QuickMonteCarloRecords = 100;
inline constexpr int QuickMonteCarloSteps = 1000;

struct PluginTestSettings {
    std::string plugin;              // as given; a name without a slash is in the current directory
    std::vector<std::string> exec;   // or a program behind a pipe: its argument vector (--exec)
    bool quick = false;              // --level quick: Monte Carlo sections of 100 records of 1,000 operations
    std::vector<std::string> files;  // report files to test ("ecb_tbl.txt"); empty: all eight
    std::vector<std::int32_t> blockBits;  // empty: every block length the plug-in declares
    std::vector<std::int32_t> keyBits;    // empty: 128, 192 and 256
    bool firstFailure = false;            // stop at the first section that is not ok
    unsigned jobs = 1;                    // sections tested at once, at least 1
    std::string jsonFile;                 // also write the results there; empty: no document
    int timeoutSeconds = 300;             // a child is stopped after this much processor time
    long memoryMiB = 2048;                // ... or when it uses more memory than this
    std::string tablesDir;                // read table.128/192/256 there; empty: the built-in tables
    bool strict = false;                  // conformance notes are failures
    bool conformanceNull = false;         // the conformance table's calls through null pointers too
    int randomCount = 20;                 // random cases per pair tested; 0: none
    bool seedGiven = false;
    unsigned long long seed = 0;        // of the random cases when seedGiven
    std::string helper;                 // the child executable; empty: found beside the program
    std::vector<std::string> rspFiles;  // --rsp: test against these response files instead
    bool diagnose = false;              // --diagnose: probe the components of each pair instead
};

// Tests the plug-in and writes the results on standard output. Returns 0
// when every section tested matched, 1 when one differed, crashed or ran
// past the time limit, 2 when the plug-in cannot be loaded or nothing of
// the selection can be tested (one line on standard error).
int runPluginTest(const PluginTestSettings& settings);

}  // namespace rijndael
