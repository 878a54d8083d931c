// Every child of the program, from its start to its reaping, in one place:
// the helper executable started with posix_spawn (never a fork of the
// threaded program) as the leader of a process group of its own, on the
// default signal dispositions, told the program's process id so that it ends
// with the program; its replies read as framed messages (protocol.h) while
// its processor time, elapsed time and resident size are watched; the whole
// group killed when a limit is passed and whenever the program ends it.
//
// Children are started only from threads that outlive them: the helper's
// PR_SET_PDEATHSIG fires when the thread that started it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// The descriptors a child finds its sockets on.
inline constexpr int ChildRequestFd = 3;
inline constexpr int ChildReplyFd = 4;

// What a child may use. --timeout S limits its processor time; ten times S
// of elapsed time catches one that blocks instead of computing.
struct ChildLimits {
    std::chrono::milliseconds processorTime{std::chrono::minutes(10)};
    long memoryMiB = 2048;  // resident size
    std::chrono::milliseconds elapsed{std::chrono::minutes(100)};
};

// How a child ended, or why it could not be used.
struct ChildEnd {
    enum Kind {
        Finished,
        Refused,
        Crashed,
        Exited,
        TimedOut,
        Broken,
        NotStarted,
        OverMemory,
        Overran
    } kind = Finished;
    int signal = 0;        // Crashed
    int status = 0;        // Exited: its exit status
    std::string text;      // Refused: the child's reason; NotStarted, Broken: what went wrong;
                           // Crashed, Exited, at a limit: when ("after its work"); Overran: the write
    bool elapsed = false;  // TimedOut: by the elapsed-time limit, not the processor time
    std::chrono::milliseconds limit{};  // TimedOut: the limit passed (0: `timeout` below)
    long memoryMiB = 0;                 // OverMemory: the limit

    // "crashed with SIGSEGV", "ended with exit status 3", "ran past the time
    // limit of 10 seconds of processor time", "used more than 64 MiB of
    // memory", the reason a plug-in is refused ... `timeout` is the
    // processor-time limit the child ran under, for an end made elsewhere.
    std::string describe(std::chrono::milliseconds timeout) const;
};

// How a child is set up besides its arguments.
struct ChildSetup {
    bool requests = false;        // a request socket on ChildRequestFd
    bool stdoutToStderr = false;  // its standard output joined to standard error
    bool stdinFromNull = false;   // its standard input /dev/null
    // A program the helper runs under (a tool such as memcheck with its
    // options, the tool first): it is what is started, with the helper's
    // words after its own. The helper runs in the tool's process.
    std::vector<std::string> wrapper;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // kills and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `helper --parent PID args...`. False, with `end` NotStarted and
    // why, when the sockets cannot be made or the helper cannot be started.
    bool start(const std::string& helper, const std::vector<std::string>& args, const ChildSetup& setup,
               const ChildLimits& limits, ChildEnd& end);

    bool send(MessageType type, const void* payload, std::size_t size);

    // The next reply. TimedOut when a limit was passed (the group is then
    // killed); End when the child closed its replies or has ended.
    ReadStatus next(MessageType& type, std::vector<unsigned char>& payload);

    // Kills the child's whole group at once (finish() then reaps it).
    void kill();

    // Closes the requests and waits for the child to end, its limits watched,
    // then kills what is left of its group and reaps it. Finished when it
    // ended by itself with status 0.
    ChildEnd finish();

    pid_t pid() const { return pid_; }

private:
    // Looks at the child once: false when it has ended (reaped) or was
    // killed for passing a limit.
    bool watch();
    void killGroup();

    pid_t pid_ = -1;
    int requests_ = -1;
    int replies_ = -1;
    ChildLimits limits_;
    std::chrono::steady_clock::time_point started_;
    long pageSize_ = 4096;
    long ticksPerSecond_ = 100;
    bool reaped_ = false;
    int status_ = 0;
    ChildEnd limitHit_;  // Finished until a limit is passed
};

}  // namespace rijndael::plugin
