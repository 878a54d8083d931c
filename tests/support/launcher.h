// Runs a program as a child process (fork and exec, no shell) the way the
// end-to-end tests need it: in a chosen directory, with chosen arguments,
// standard input from /dev/null, a file, a pipe or closed, standard output
// and error captured or sent elsewhere, resource limits, signals ignored
// across exec, and a changed environment. Every other signal is at its
// default in the child, whatever the test process inherited. A deadline kills
// the child (and anything it started in its process group), so that no test
// can hang on a program that waits for input or loops.
//
// run() waits for the end; RunningProgram lets a test drive a child while it
// goes on (read until a text appears, write input by hand, close a pipe, send
// a signal).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael::test {

enum class StandardInput {
    Null,      // /dev/null: at its end at once
    File,      // the file Launch::inputFile
    Pipe,      // a pipe that receives Launch::inputText and is then closed
    OpenPipe,  // a pipe that receives Launch::inputText and stays open (RunningProgram::writeInput)
    Closed,    // descriptor 0 closed
};

enum class StandardOutput {
    Pipe,      // captured: Outcome::out or err, RunningProgram::output
    Null,      // /dev/null
    Closed,    // the descriptor closed
    Full,      // /dev/full: every write fails with ENOSPC
    DeadPipe,  // a pipe whose reading end is closed before the start
};

struct ResourceLimit {
    int resource;  // RLIMIT_FSIZE, RLIMIT_NOFILE, ...
    rlim_t value;  // soft and hard limit alike
};

struct Launch {
    std::string program{};            // a path; PATH is not searched
    std::vector<std::string> args{};  // argv[1] onward; argv[0] is `program`
    std::string workingDirectory{};   // empty: the test's own
    StandardInput input = StandardInput::Null;
    std::string inputFile{};  // for StandardInput::File
    std::string inputText{};  // for the two pipes
    StandardOutput output = StandardOutput::Pipe;
    StandardOutput error = StandardOutput::Pipe;
    std::vector<ResourceLimit> limits{};
    std::vector<int> ignoredSignals{};            // SIG_IGN in the child, which exec keeps
    std::vector<std::string> setEnvironment{};    // "NAME=value", replacing NAME if present
    std::vector<std::string> unsetEnvironment{};  // "NAME"
    std::chrono::milliseconds timeout{120000};    // from the start to the kill
};

struct Outcome {
    bool started = false;    // false: the child could not be set up; see startError
    std::string startError;  // "chdir /x: No such file or directory", ...
    bool exited = false;     // ended by exit or return from main
    int exitCode = -1;       // when exited
    int signal = 0;          // the signal that ended it, when not exited
    bool timedOut = false;   // killed by the deadline (signal is then SIGKILL)
    std::string out;         // everything written on a captured standard output
    std::string err;         // everything written on a captured standard error

    // "exit 1", "signal 11 (Segmentation fault)", "timed out", "not started: ..."
    // followed by standard error when there is any: for failure messages.
    std::string describe() const;
};

// Starts `launch.program` and waits until it ends or its deadline passes.
Outcome run(const Launch& launch);

class RunningProgram {
public:
    // Starts the program; started() tells whether that worked.
    explicit RunningProgram(const Launch& launch);
    // A child still running is killed and reaped.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return started_; }
    const std::string& startError() const { return startError_; }
    pid_t pid() const { return pid_; }

    // Reads the captured standard output until `text` is among what was read,
    // the output ends or the deadline passes; true when the text came.
    bool readUntil(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(120));
    // Everything read from standard output so far.
    const std::string& output() const { return out_; }

    // More bytes for standard input (StandardInput::OpenPipe), then its end.
    void writeInput(std::string_view bytes);
    void closeInput();
    // Closes the test's reading end of standard output: the child's next
    // write meets a pipe without a reader.
    void closeOutput();

    // True while the child has not ended (it is not reaped by this).
    bool running();
    // Waits for the end, reading the captured outputs meanwhile; past the
    // launch's deadline the child's process group is killed.
    Outcome wait();

private:
    // One round of reading and writing the pipes, waiting up to waitMs.
    void pump(int waitMs);
    void killGroup();

    Launch launch_;
    std::chrono::steady_clock::time_point deadline_;
    bool started_ = false;
    std::string startError_;
    pid_t pid_ = -1;
    int inputFd_ = -1;   // writing end of the child's standard input
    int outputFd_ = -1;  // reading end of the child's standard output
    int errorFd_ = -1;   // reading end of the child's standard error
    std::string pendingInput_;
    std::string out_;
    std::string err_;
    bool killed_ = false;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace rijndael::test
