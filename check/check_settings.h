// What `rijndael-vectors check` is asked to do: the plain record that the
// command line fills in.
#pragma once

#include <string>
#include <vector>

namespace rijndael {

struct CheckSettings {
    std::vector<std::string> paths;  // report files (.txt or .json) or directories holding them
    bool strict = false;             // layout differences are findings, not notes
    int maxFindings = 20;            // finding lines per file before the rest are only counted
    unsigned jobs = 1;               // Monte Carlo records checked at once, at least 1
    bool quiet = false;              // no progress line, even on a terminal
};

// Checks every file named by settings.paths and writes the findings and a
// summary per file on standard output, each file's as soon as it is known.
// While a file is checked, a progress line on standard error names it, when
// standard error is a terminal and not `quiet`. Returns 0 when every value
// holds, 1 when a finding was reported, 2 when a file cannot be read or is no
// report, or when standard output cannot be written (then at once, with a
// message on standard error).
int runCheck(const CheckSettings& settings);

}  // namespace rijndael
