// What the subcommands cavp, acvp and respond are asked to do: the plain
// record that the command line fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rijndael {

struct ValidationSettings {
    enum class Command : std::uint8_t { None, Cavp, Acvp, Respond };
    Command command = Command::None;
    std::string outputDir;                // -o DIR, made with its parents when missing
    std::vector<std::int32_t> blockBits;  // -b B, repeated; empty means 128
    bool seedGiven = false;               // --seed S; otherwise a seed is drawn and printed
    std::uint64_t seed = 0;
    bool requests = false;           // cavp --requests: also each file's request (.req)
    std::vector<std::string> files;  // respond FILE...
};

// Exit codes of the three subcommands.
inline constexpr int ValidationOk = 0;
inline constexpr int ValidationWriteFailed = 1;  // a write failed, or a cipher call
inline constexpr int ValidationBadInput = 2;     // a malformed file or environment value

// cavp: for each block length, the response files of every test, mode and key
// length into outputDir (GFSbox for 128-bit blocks only), and with
// `requests` each file's request beside it. acvp: for each mode a prompt and
// its expected response holding every requested block length. respond: each
// file (a request or response file, or a prompt, told by content) answered
// into outputDir, all read before any is answered, so that a malformed one
// leaves no answer written. Prints what it wrote and the seed on standard
// output; failures on standard error.
int runValidationCommand(const ValidationSettings& settings);

}  // namespace rijndael
