// What `rijndael-vectors leaks PLUGIN` is asked to do: the plain record that
// the command line fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rijndael {

struct LeakSettings {
    enum class Method {
        Deterministic,  // the default: memcheck where valgrind is installed, else timing
        Timing,         // --timing
        All             // --all: both
    };
    std::string plugin;  // as given; a name without a slash is in the current directory
    // Or a program behind a pipe: its argument vector (--exec, --exec-arg),
    // timing only, measured by the program itself.
    std::vector<std::string> exec;
    std::string execProgram;  // the command line's --exec and --exec-arg, made into `exec`
    std::vector<std::string> execArgs;
    Method method = Method::Deterministic;
    std::vector<std::int32_t> keyBits;          // empty: 128, 192 and 256
    std::vector<std::int32_t> blockBits;        // empty: every block length the plug-in declares
    unsigned long long measurements = 1000000;  // the timing method's budget per pair and direction
    bool seedGiven = false;
    unsigned long long seed = 0;  // of the timing method's inputs and order when seedGiven
    std::string jsonFile;         // also write the results there; empty: no document
    int timeoutSeconds = 600;     // a child is stopped after this
    unsigned jobs = 1;            // memcheck runs at once (timing runs are always one at a time)
    bool quiet = false;           // no progress line
    std::string helper;           // the child executable; empty: found beside the program
};

// Searches the plug-in for leaks and writes the results on standard output.
// Returns 0 when nothing was found, 1 when a leak was found or a search could
// not finish (a child crashed, ran past the time limit or was refused its
// key), 2 when the plug-in cannot be loaded or nothing of the selection can
// be searched (one line on standard error).
int runLeaks(const LeakSettings& settings);

}  // namespace rijndael
