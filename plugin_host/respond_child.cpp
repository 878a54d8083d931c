#include "plugin_host/respond_child.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin_host/child_process.h"
#include "plugin_host/child_target.h"
#include "plugin_host/guard_bytes.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/protocol.h"
#include "plugin_host/work_child.h"
#include "validation/validation_settings.h"

namespace rijndael::plugin {

namespace {

// The file being answered, told to the program so that a crash names it.
void announceFile(const std::string& path) {
    const std::string step = "while answering " + path;
    writeMessage(ChildReplyFd, MessageType::WorkStep, step.data(), step.size());
}

// No answer computed by a plug-in that writes past what it was given is
// written: the child ends at the first such write.
void endTheAnswers(const std::string& finding) {
    std::fflush(nullptr);
    std::fprintf(stderr, "rijndael-vectors respond: the plug-in's cipher %s\n", finding.c_str());
    std::fflush(stderr);
    std::_Exit(endWork(1));
}

std::string peerShown;

// A program behind a pipe that breaks the protocol fails the command as a
// failed cipher call does; the answer being computed is not written.
[[noreturn]] void peerFailed(const std::string& fault) {
    std::fflush(nullptr);
    std::fprintf(stderr,
                 "rijndael-vectors respond: the program %s %s; the file it was answering is not written\n",
                 peerShown.c_str(), fault.c_str());
    std::_Exit(endWork(ValidationWriteFailed));
}

}  // namespace

int respondInChild(int argc, char** argv) {
    std::FILE* console = beginWork();
    if (argc < 1) return endWork(ValidationBadInput);
    ValidationSettings settings;
    settings.command = ValidationSettings::Command::Respond;
    bool files = false;  // after "--": a file named "-q" is a file
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        if (files || word[0] != '-') {
            settings.files.push_back(word);
        } else if (word == "--") {
            files = true;
        } else if (word == "-o" && k + 1 < argc) {
            settings.outputDir = argv[++k];
        } else if (word == "--paths-from" && k + 1 < argc) {
            settings.pathsFrom = argv[++k];
        } else if (word == "-q") {
            settings.quiet = true;
        } else {
            std::fprintf(stderr, "rijndael-vectors-plugin-host: unknown argument %s\n", word.c_str());
            return endWork(ValidationBadInput);
        }
    }
    if (settings.outputDir.empty() || settings.files.empty()) {
        std::fprintf(stderr, "rijndael-vectors-plugin-host: --respond needs -o DIR and files\n");
        return endWork(ValidationBadInput);
    }
    settings.console = console;
    settings.answering = announceFile;
    std::string why;
    CipherImplementation cipher;
    HelloInfo hello;
    peerShown = shownTarget(argv[0]);
    if (!openForWork(argv[0], peerFailed, cipher, hello, why)) {
        std::fprintf(stderr, "rijndael-vectors: %s %s\n", peerShown.c_str(), why.c_str());
        return endWork(ValidationBadInput);
    }
    setOverrunHandler(endTheAnswers);
    return endWork(respondWithCipher(settings, cipher));
}

}  // namespace rijndael::plugin
