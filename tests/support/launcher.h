// Runs a program as a child process (fork and exec, no shell) the way the
// end-to-end tests need it: in a chosen directory, with chosen arguments,
// standard input from /dev/null, a file, a pipe or closed, resource limits,
// signals ignored across exec, and a changed environment. Standard output and
// standard error come back as bytes. A deadline kills the child (and anything
// it started in its process group), so that no test can hang on a program
// that waits for input or loops.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

namespace rijndael::test {

enum class StandardInput {
    Null,      // /dev/null: at its end at once
    File,      // the file Launch::inputFile
    Pipe,      // a pipe that receives Launch::inputText and is then closed
    OpenPipe,  // a pipe that receives Launch::inputText and stays open until the child ends
    Closed,    // descriptor 0 closed
};

struct ResourceLimit {
    int resource;  // RLIMIT_FSIZE, RLIMIT_NOFILE, ...
    rlim_t value;  // soft and hard limit alike
};

struct Launch {
    std::string program;               // a path; PATH is not searched
    std::vector<std::string> args;     // argv[1] onward; argv[0] is `program`
    std::string workingDirectory;      // empty: the test's own
    StandardInput input = StandardInput::Null;
    std::string inputFile;             // for StandardInput::File
    std::string inputText;             // for the two pipes
    std::vector<ResourceLimit> limits;
    std::vector<int> ignoredSignals;   // SIG_IGN in the child, which exec keeps
    std::vector<std::string> setEnvironment;    // "NAME=value", replacing NAME if present
    std::vector<std::string> unsetEnvironment;  // "NAME"
    std::chrono::milliseconds timeout{120000};
};

struct Outcome {
    bool started = false;   // false: the child could not be set up; see startError
    std::string startError; // "chdir /x: No such file or directory", ...
    bool exited = false;    // ended by exit or return from main
    int exitCode = -1;      // when exited
    int signal = 0;         // the signal that ended it, when not exited
    bool timedOut = false;  // killed by the deadline (signal is then SIGKILL)
    std::string out;        // everything written on standard output
    std::string err;        // everything written on standard error

    // "exit 1", "signal 11 (Segmentation fault)", "timed out", "not started: ..."
    // followed by standard error when there is any: for failure messages.
    std::string describe() const;
};

// Starts `launch.program` and waits until it ends or its deadline passes.
Outcome run(const Launch& launch);

}  // namespace rijndael::test
