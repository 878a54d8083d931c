// What the deterministic method found in one direction of one pair: memcheck's
// reports inside the plug-in, each place once, by the call it was made in
// (key set-up, block operations) and the secret it depends on.
#pragma once

#include <string>
#include <vector>

#include "leaks/memcheck_xml.h"

namespace rijndael::leaks {

enum class LeakKind { Branch, MemoryIndex, SystemCall };
enum class LeakCall { KeySetUp, BlockOperations };

struct LeakFinding {
    LeakKind kind = LeakKind::Branch;
    LeakCall call = LeakCall::BlockOperations;
    // Innermost first, up to the outermost frame in the plug-in's file; the
    // innermost may lie in a library the plug-in calls.
    std::vector<MemcheckFrame> frames;
    bool fromKey = false;
    bool fromInput = false;  // the plaintext, or the ciphertext when decrypting
    // The round whose code first reaches the place (where the plug-in has
    // round states), else -1. Decrypting: the round decrypted down to.
    int round = -1;
};

struct MemcheckOutcome {
    std::vector<LeakFinding> findings;  // in the order first reported
    // Reports of other kinds in the plug-in (invalid reads, ...): faults, not
    // leaks, as "Invalid read of size 4: f (x.c:3)".
    std::vector<std::string> otherErrors;
    int outside = 0;  // reports with no frame in the plug-in, left out

    bool blockLeaks() const;
};

// Adds the reports of one run's log: `pluginFile` is the plug-in's file (as
// canonical paths compare), `followKey` whether the key or the input was
// followed.
void addFindings(const MemcheckLog& log, const std::string& pluginFile, bool followKey,
                 MemcheckOutcome& outcome);

// "secret-dependent branch", "secret-dependent memory index", "secret data
// passed to the system".
const char* kindText(LeakKind kind);

// "sub_bytes (aes.c:88)", or "aesni_encrypt (in libcrypto.so.3), called from
// run (aes_block_function.c:55)": escaped, printable.
std::string placeText(const LeakFinding& finding);
std::string frameText(const MemcheckFrame& frame);

}  // namespace rijndael::leaks
