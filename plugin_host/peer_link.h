// The helper child's side of a program behind a pipe (doc/pipe-protocol.md):
// the program started with its standard input and output on two pipes, its
// standard error left on the helper's, and the numbered requests and answers
// of the protocol, every byte of an answer checked before it is used.
//
// One peer per helper process. A peer that breaks the protocol while the
// cipher runs (a line that is no message, an answer to another request, a
// value of the wrong length, an exit) ends the helper through the fault
// handler, never with a value made up for it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rijndael::plugin {

inline constexpr int PeerProtocolVersion = 1;
// The longest line either side sends, without its line end.
inline constexpr std::size_t MaxPeerLine = 16384;
// Blocks in one ecb-*/cbc-* request, and inputs in one timing request.
inline constexpr int MaxPeerBlocks = 64;
inline constexpr int MaxTimingInputs = 64;

// The capabilities a peer declares in its hello answer.
enum PeerCapability : unsigned {
    PeerRounds = 1u << 0,     // rounds
    PeerRoundKeys = 1u << 1,  // round-keys
    PeerModes = 1u << 2,      // modes: cbc-enc, cbc-dec
    PeerInnerLoop = 1u << 3,  // monte-carlo
    PeerTiming = 1u << 4,     // timing
};

struct PeerHello {
    std::uint16_t pairs = 0;  // pairBit() of each pair declared
    unsigned capabilities = 0;
    std::string name;
};

// Called with what the peer did wrong, as the end of a sentence whose
// subject is the peer ("sent what is no message: \"hello\""); must not
// return (the helper reports it its own way and ends).
using PeerFaultHandler = void (*)(const std::string& fault);
void setPeerFaultHandler(PeerFaultHandler handler);

class PeerLink {
public:
    // Starts argv (argv[0] looked for on PATH unless it holds a slash) in the
    // helper's process group, killed when the helper dies, and asks for its
    // hello. False, with `why` the end of a line, when it cannot be started,
    // ends, says no valid hello or breaks the protocol before it.
    bool start(const std::vector<std::string>& argv, PeerHello& hello, std::string& why);

    // One request (its words after the number) and the words of its answer
    // after "ok". False when the peer answered "error" and `mayRefuse`
    // (the text is then in `fields[0]`); every other fault goes to the
    // handler.
    bool ask(const std::string& request, std::vector<std::string>& fields, bool mayRefuse = false);

    // The fault handler with `fault`, after the peer is ended.
    [[noreturn]] void fail(const std::string& fault);

    // The word of the request being answered ("ecb-enc"), for messages.
    std::string requestNamed() const;

private:
    bool sendLine(const std::string& line, std::string& fault);
    // The next line without its end; false with `fault` on an end, a read
    // error or a line too long.
    bool readLine(std::string& line, std::string& fault);
    std::string howItEnded();

    pid_t pid_ = -1;
    int in_ = -1;   // the peer's standard input
    int out_ = -1;  // its standard output
    std::uint64_t sequence_ = 0;
    std::string request_;
    std::string buffer_;
};

// The link of this process (the helper has one peer at most).
PeerLink& peerLink();

// Hexadecimal digits of a field checked as `bytes` bytes; false (nothing
// written) for another length or a character that is no digit.
bool decodeHexField(const std::string& field, std::uint8_t* out, std::size_t bytes);

}  // namespace rijndael::plugin
