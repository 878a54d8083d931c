#include "plugin_host/respond_child.h"

#include <cstdio>
#include <string>

#include "plugin_host/child_process.h"
#include "plugin_host/plugin_descriptor.h"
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
    const rv_plugin* plugin = loadForWork(argv[0], why);
    if (plugin == nullptr) {
        std::fprintf(stderr, "rijndael-vectors: %s %s\n", argv[0], why.c_str());
        return endWork(ValidationBadInput);
    }
    return endWork(respondWithCipher(settings, implementationOf(*plugin, argv[0])));
}

}  // namespace rijndael::plugin
