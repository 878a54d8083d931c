// What the subcommands cavp, acvp and respond are asked to do: the plain
// record that the command line fills in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "messages/messages.h"

#include "cipher_api/cipher_implementation.h"

namespace rijndael {

struct ValidationSettings {
    enum class Command : std::uint8_t { None, Cavp, Acvp, Respond };
    Command command = Command::None;
    std::string outputDir;                // -o DIR, made with its parents when missing
    std::vector<std::int32_t> blockBits;  // -b B, repeated; empty means 128
    bool seedGiven = false;               // --seed S; otherwise a seed is drawn and printed
    std::uint64_t seed = 0;
    bool requests = false;              // cavp --requests: also each file's request (.req)
    std::vector<std::string> files;     // respond FILE...
    std::string cipher;                 // respond --cipher PLUGIN: answered in a child on the plug-in
    std::string exec;                   // respond --exec PROGRAM: on a program behind a pipe instead
    std::vector<std::string> execArgs;  // respond --exec-arg, in order
    int cipherTimeout = 3600;           // respond --timeout S: the child's processor-time limit
    long cipherMemory = 2048;           // respond --memory MiB: the child's memory limit
    bool quiet = false;                 // respond: no "answered in" lines (the plug-in test's children)
    std::FILE* console = nullptr;       // respond: where the "answered in" lines go; null: standard output
    void (*answering)(const std::string& path) = nullptr;  // respond: told of each file as it is answered
    // respond: the directory relative outputDir and files are taken from (an
    // absolute path; messages still name them as given). Empty: the current
    // directory when each is opened.
    std::string pathsFrom;
};

// Exit codes of the three subcommands.
inline constexpr int ValidationOk = ExitOk;
inline constexpr int ValidationWriteFailed = ExitFailed;  // a write failed, or a cipher call or plug-in
inline constexpr int ValidationBadInput = ExitBadInput;   // a malformed file or environment value

// cavp: for each block length, the response files of every test, mode and key
// length into outputDir (GFSbox for 128-bit blocks only), and with
// `requests` each file's request beside it. acvp: for each mode a prompt and
// its expected response holding every requested block length. respond: each
// file (a request or response file, or a prompt, told by content) answered
// into outputDir, all read before any is answered, so that a malformed one
// leaves no answer written. Prints what it wrote and the seed on standard
// output; failures on standard error.
int runValidationCommand(const ValidationSettings& settings);

// respond with `cipher` in place of the project's own (settings.cipher is
// not looked at): what the plug-in host's child runs on a loaded plug-in.
// A request with a pair the cipher does not declare fails (exit code 1)
// before any answer is written.
int respondWithCipher(const ValidationSettings& settings, const CipherImplementation& cipher);

}  // namespace rijndael
