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

}  // namespace rijndael
