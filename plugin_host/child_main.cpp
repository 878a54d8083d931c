// rijndael-vectors-plugin-host PLUGIN: the child process that runs a plug-in
// or a program behind a pipe (plugin_host/child_target.h)
// (with --write-reports first: the run of --cipher, plugin_host/run_child.h;
// with --respond first: respond --cipher, plugin_host/respond_child.h; with
// --leaks first: a leak search, leaks/leak_child.h).
// It loads the plug-in, says Hello (or why it cannot) on descriptor 4, then
// answers the requests that arrive on descriptor 3 by computing through
// records/ on the plug-in, until the program closes descriptor 3. Its
// standard output goes where the program sends it, never into the replies.
// The program starts it with "--parent PID" first (child_guard.h).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "leaks/leak_child.h"
#include "plugin_host/call_announcer.h"
#include "plugin_host/child_guard.h"
#include "plugin_host/child_process.h"
#include "plugin_host/child_requests.h"
#include "plugin_host/child_target.h"
#include "plugin_host/protocol.h"
#include "plugin_host/respond_child.h"
#include "plugin_host/run_child.h"

// GCC and clang say in different ways that AddressSanitizer is on.
#if defined(__SANITIZE_ADDRESS__)
#define RIJNDAEL_CHILD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIJNDAEL_CHILD_ASAN 1
#endif
#endif

#if defined(RIJNDAEL_CHILD_ASAN)
// In a build with AddressSanitizer a plug-in's crash must still end the child
// by its signal, which is what the program reports, not by the sanitizer's
// own exit.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
}
#endif

namespace {

constexpr int RequestFd = rijndael::plugin::ChildRequestFd;
constexpr int ReplyFd = rijndael::plugin::ChildReplyFd;

// A program behind a pipe that breaks the protocol ends the request: the
// program reads why in place of the answer.
[[noreturn]] void peerFailed(const std::string& fault) {
    rijndael::plugin::writeMessage(ReplyFd, rijndael::plugin::MessageType::PeerFailed, fault.data(),
                                   fault.size());
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rijndael::plugin;
    guardChild(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--write-reports") == 0) {
        return writeReportsInChild(argc - 2, argv + 2);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--respond") == 0) {
        return respondInChild(argc - 2, argv + 2);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--leaks") == 0) {
        const int code = rijndael::leaks::leaksInChild(argc - 2, argv + 2);
        reportEndOfWork(ReplyFd, code);
        return code;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: rijndael-vectors-plugin-host PLUGIN (started by rijndael-vectors)\n");
        return 2;
    }
    std::string why;
    rijndael::CipherImplementation cipher;
    HelloInfo hello;
    if (!openTarget(argv[1], peerFailed, cipher, hello, why)) {
        writeMessage(ReplyFd, MessageType::LoadFailed, why.data(), why.size());
        return 0;
    }
    cipher = announcingCalls(cipher, ReplyFd);
    if (!writeValue(ReplyFd, MessageType::Hello, hello)) {
        return 1;
    }
    MessageType type{};
    std::vector<unsigned char> payload;
    while (readMessage(RequestFd, std::chrono::steady_clock::time_point::max(), type, payload) ==
           ReadStatus::Ok) {
        if (!serveRequest(ReplyFd, cipher, type, payload)) {
            return 1;
        }
    }
    return 0;
}
