// The checks of `rijndael-vectors test` after the report sections, each
// computed the same way on the plug-in (in a child) and on the program's
// own cipher: the interface conformance table of invalid calls, whose
// result codes the cipher interface fixes, and random differential cases.
#pragma once

#include <cstdint>
#include <string>

#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"

namespace rijndael::plugin {

// ---- Conformance -----------------------------------------------------------

inline constexpr int MaxConformanceCalls = 32;

struct ConformanceRequest {
    bool nullPointers = false;  // also the calls through null pointers
};
struct ConformanceResults {
    std::int32_t count = 0;
    std::int32_t results[MaxConformanceCalls] = {};
};

// The calls, in order: what each does, and whether its input is a length
// that is not whole blocks (notes for the cipher interface, not applicable
// to a block function, whose chaining is the program's).
struct ConformanceCall {
    const char* description;  // "makeKey with direction 2"
    bool nullPointer;
    bool partialBlocks;
    std::int32_t expected;  // the result <rijndael-vectors/plugin.h> gives for it
    const char* rule;       // the header's words for it
};
int conformanceCallCount(bool nullPointers);
const ConformanceCall& conformanceCall(int index, bool nullPointers);

// Makes call `index` of the table on `cipher` (128-bit keys and blocks, fresh
// instances) and returns its result code; runConformanceCalls makes them all.
std::int32_t runConformanceCall(const CipherImplementation& cipher, int index, bool nullPointers);
void runConformanceCalls(const CipherImplementation& cipher, const ConformanceRequest& request,
                         ConformanceResults& results);

// "ERR_KEY_DIRECTION (-1)", "128" for a bit count.
std::string resultText(std::int32_t result);

// ---- Random cases ----------------------------------------------------------

// The cases of one pair from a seed: case k has a random key, IV and
// message of 1 to 16 blocks, ECB or CBC, encrypted and decrypted, in place
// for odd k. The same seed gives the same cases on any machine.
struct RandomRequest {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    std::uint64_t seed = 0;
    std::int32_t count = 0;
};

inline constexpr int MaxRandomBlocks = 16;

struct RandomCase {
    char keyText[MaxHexText] = {};
    char ivText[MaxHexText] = {};
    bool cbc = false;
    bool inPlace = false;
    std::int32_t blocks = 1;
    std::uint8_t message[MaxRandomBlocks * MaxBlockBytes] = {};
};
struct RandomOutcome {
    std::int32_t encrypted = 0;  // blockEncrypt's result
    std::int32_t decrypted = 0;  // blockDecrypt's, of that ciphertext
    std::uint8_t ciphertext[MaxRandomBlocks * MaxBlockBytes] = {};
    std::uint8_t plaintext[MaxRandomBlocks * MaxBlockBytes] = {};
};

RandomCase randomCase(const RandomRequest& request, int index);

// A case on `cipher`: the message encrypted, then that ciphertext decrypted
// with a decryption key of its own (so a decryption fault shows as a
// plaintext other than the message).
void runRandomCase(const CipherImplementation& cipher, const RandomRequest& request, const RandomCase& c,
                   RandomOutcome& outcome);

// ---- Multi-block cases -----------------------------------------------------

// Messages of 1 to MaxMultiBlocks blocks, ECB and CBC, each direction on
// fresh instances, with the buffers arranged four ways (two for a block
// function, whose buffers are the program's): the same for every test of
// the pair, whatever --random and --seed say.
enum class Arrangement : std::uint8_t { Apart, InPlace, MisalignedApart, MisalignedInPlace };
inline constexpr int ArrangementCount = 4;

// "apart", "in place", "apart at odd addresses", "in place at an odd address".
const char* arrangementName(Arrangement arrangement);
inline bool inPlace(Arrangement a) {
    return a == Arrangement::InPlace || a == Arrangement::MisalignedInPlace;
}

struct MultiBlockRequest {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    bool misaligned = true;  // the two misaligned arrangements too
};

inline constexpr int MaxMultiBlocks = 10;

struct MultiBlockCase {
    char keyText[MaxHexText] = {};
    char ivText[MaxHexText] = {};
    bool cbc = false;
    bool decrypting = false;
    Arrangement arrangement = Arrangement::Apart;
    std::int32_t blocks = 1;
    std::uint8_t input[MaxMultiBlocks * MaxBlockBytes] = {};  // the plaintext, or the ciphertext decrypted
};
struct MultiBlockOutcome {
    std::int32_t result = 0;  // blockEncrypt's or blockDecrypt's
    std::uint8_t output[MaxMultiBlocks * MaxBlockBytes] = {};
};

int multiBlockCaseCount(const MultiBlockRequest& request);
MultiBlockCase multiBlockCase(const MultiBlockRequest& request, int index);

// A case on `cipher`: a key of the case's direction, cipherInit, and one call
// on the whole message, its buffers arranged as the case says.
void runMultiBlockCase(const CipherImplementation& cipher, const MultiBlockRequest& request,
                       const MultiBlockCase& c, MultiBlockOutcome& outcome);

}  // namespace rijndael::plugin
