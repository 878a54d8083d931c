// The program's side of a plug-in child: the helper executable started with
// posix_spawn (never a fork of the threaded program), the plug-in loaded and
// validated there, requests sent and answers read against a deadline, and
// how the child ended. Plug-in code never runs in the program's process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// The file a plug-in argument names: a name without a slash is a file in the
// current directory ("./name"), never looked for on a library path. A peer
// target (peer_target.h) stays as it is.
std::string pluginFile(const std::string& argument);

// The helper executable: beside the running program, or in
// ../libexec/rijndael-vectors/ from its folder (an installed program). Empty
// when neither exists.
std::string helperExecutable();

struct Launch {
    std::string helper;                                           // helperExecutable(), or a test's own
    std::string plugin;                                           // pluginFile() of the argument
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};  // from the start of a child
    std::string role = "plug-in";                                 // for messages: "plug-in", "peer"
};

// How a child ended, or why it could not be used.
struct ChildEnd {
    enum Kind { Finished, Refused, Crashed, Exited, TimedOut, Broken, NotStarted, Overran } kind = Finished;
    int signal = 0;    // Crashed
    int status = 0;    // Exited: its exit status
    std::string text;  // Refused: the child's reason; NotStarted, Broken: what went wrong; Overran: the write

    // "crashed with SIGSEGV", "ended with exit status 3", "ran past the time
    // limit of 10 seconds", the reason a plug-in is refused ...
    std::string describe(std::chrono::milliseconds timeout) const;
};

// Starts `helper` with `args` (argv[1] onward) on the program's standard
// streams and signal dispositions, and waits for it, at most `timeout` (then
// it is killed: TimedOut). Finished when it ended with status 0; Exited with
// its status; Crashed with the signal.
ChildEnd runHelper(const std::string& helper, const std::vector<std::string>& args,
                   std::chrono::milliseconds timeout);

class PluginChild {
public:
    // Starts a child on the plug-in and waits for its Hello. Null, with `end`
    // saying why, when the helper cannot be started, the plug-in is refused
    // or the child fails before its Hello.
    static std::unique_ptr<PluginChild> start(const Launch& launch, ChildEnd& end);
    ~PluginChild();
    PluginChild(const PluginChild&) = delete;
    PluginChild& operator=(const PluginChild&) = delete;

    const HelloInfo& hello() const { return hello_; }

    bool send(MessageType type, const void* payload, std::size_t size);
    template <typename T>
    bool sendValue(MessageType type, const T& value) {
        return send(type, &value, sizeof value);
    }
    // The next answer, by the child's deadline.
    ReadStatus next(MessageType& type, std::vector<unsigned char>& payload);

    // Kills the child at once (finish() then reaps it).
    void kill();

    // Ends the child: its requests closed, waited for until the deadline,
    // then killed. Finished when it ended by itself with status 0.
    ChildEnd finish();

private:
    PluginChild() = default;

    pid_t pid_ = -1;
    int requests_ = -1;
    int replies_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
    HelloInfo hello_;
};

}  // namespace rijndael::plugin
