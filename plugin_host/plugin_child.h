// The program's side of a plug-in child: the helper executable started as a
// ChildProcess (child_process.h), the plug-in loaded and validated there,
// requests sent and answers read within the child's limits, and how the
// child ended. Plug-in code never runs in the program's process.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "plugin_host/child_process.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// The file a plug-in argument names: a name without a slash is a file in the
// current directory ("./name"), never looked for on a library path. A peer
// target (peer_target.h) stays as it is.
std::string pluginFile(const std::string& argument);

// The words that tell a --write-reports or --respond child where the
// program's relative paths are taken from: "--paths-from" and the program's
// current directory as an absolute path, to which the child joins each
// relative path as given (nothing made canonical: a symbolic link in a path
// keeps its meaning), so that a plug-in that changes the child's current
// directory cannot move what the run reads and writes. Empty when the
// current directory cannot be named.
std::vector<std::string> pathsFromHere();

// The helper executable: beside the running program, or in
// ../libexec/rijndael-vectors/ from its folder (an installed program). Empty
// when neither exists.
std::string helperExecutable();

struct Launch {
    std::string helper;                                           // helperExecutable(), or a test's own
    std::string plugin;                                           // pluginFile() of the argument
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};  // a child's processor time
    long memoryMiB = 2048;                                        // a child's resident size
    bool blockFunction = false;    // the plug-in's calls are named as a block function's in messages
    std::string role = "plug-in";  // for messages: "plug-in", "peer"

    // The processor time of a program behind a pipe is not the child's: its
    // child is held to `timeout` of elapsed time.
    ChildLimits limits() const;
};

// How a child that does a whole piece of work (the --write-reports and
// --respond runs) ended.
struct WorkEnd {
    bool done = false;      // it reported the end of its work, then exited with the code it reported
    bool reported = false;  // it reported the end of its work (and when not done, ended otherwise)
    int code = 0;           // that code
    std::string message;    // the message it reported with it
    std::string step;       // the last step of its work it announced (a file being answered), or ""
    ChildEnd end;           // when not done: how it ended, "before the end of its work" or "after its work"
};

// Starts `helper args...` (ChildProcess) on the program's standard streams
// and waits for the end of its work (reportEndOfWork) and of the child.
WorkEnd runWork(const std::string& helper, const std::vector<std::string>& args, const ChildLimits& limits,
                const ChildSetup& setup = {});

class PluginChild {
public:
    // Starts a child on the plug-in and waits for its Hello. Null, with `end`
    // saying why, when the helper cannot be started, the plug-in is refused
    // or the child fails before its Hello.
    static std::unique_ptr<PluginChild> start(const Launch& launch, ChildEnd& end);

    const HelloInfo& hello() const { return hello_; }

    bool send(MessageType type, const void* payload, std::size_t size) {
        return process_.send(type, payload, size);
    }
    template <typename T>
    bool sendValue(MessageType type, const T& value) {
        return send(type, &value, sizeof value);
    }
    // The next answer, within the child's limits.
    ReadStatus next(MessageType& type, std::vector<unsigned char>& payload) {
        return process_.next(type, payload);
    }

    // Kills the child's group at once (finish() then reaps it).
    void kill() { process_.kill(); }

    // Ends the child: its requests closed, waited for within its limits,
    // then its group killed. Finished when it ended by itself with status 0.
    ChildEnd finish() { return process_.finish(); }

private:
    PluginChild() = default;

    ChildProcess process_;
    HelloInfo hello_;
};

}  // namespace rijndael::plugin
