#include "plugin_host/respond_child.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin_host/guard_bytes.h"
#include "plugin_host/plugin_descriptor.h"
#include "plugin_host/plugin_loader.h"
#include "validation/validation_settings.h"

namespace rijndael::plugin {

namespace {

// No answer computed by a plug-in that writes past what it was given is
// written: the child ends at the first such write.
void endTheAnswers(const std::string& finding) {
    std::fprintf(stderr, "rijndael-vectors respond: the plug-in's cipher %s\n", finding.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int respondInChild(int argc, char** argv) {
    if (argc < 1) return ValidationBadInput;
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
            return ValidationBadInput;
        }
    }
    if (settings.outputDir.empty() || settings.files.empty()) {
        std::fprintf(stderr, "rijndael-vectors-plugin-host: --respond needs -o DIR and files\n");
        return ValidationBadInput;
    }
    std::string why;
    const PluginDescriptor* plugin = loadPlugin(argv[0], why);
    if (plugin == nullptr) {
        std::fprintf(stderr, "rijndael-vectors: %s %s\n", argv[0], why.c_str());
        return ValidationBadInput;
    }
    const CipherImplementation cipher = implementationOf(*plugin, argv[0]);
    setOverrunHandler(endTheAnswers);
    return respondWithCipher(settings, cipher);
}

}  // namespace rijndael::plugin
