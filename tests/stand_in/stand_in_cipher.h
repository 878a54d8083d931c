// A stand-in for the cipher interface, handed to the record computations in
// place of the built-in cipher (implementation()): it implements makeKey,
// cipherInit, copyKeyText, blockEncrypt, blockDecrypt and blockRounds over
// the instances of cipher_api.h and a cipher chosen by the test, and fails or
// spoils the calls its script names. It also counts every call it receives.
//
// A test program sets the script with setScript. The test-only executable
// rijndael-vectors-stand-in, which hands it to the program, takes it from the
// environment variable RIJNDAEL_STAND_IN in the text form of parseScript.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"

namespace rijndael::stand_in {

enum class Cipher {
    Xor,        // every byte XOR 0x5A: decrypting an encryption gives the block back
    AddOne,     // every byte plus one, after the IV XOR in CBC: blocks keep changing
    Reference,  // Rijndael itself (the reference of tests/support): a program over
                // it works as the real one
    XorWide,    // Rijndael for 128-bit blocks, XOR for wider ones: a program over it
                // passes its self-test and writes a wide report set in seconds
};
// Whatever the cipher, makeKey and cipherInit refuse what the interface's
// refuse (a direction, key length or text it cannot use, a bad IV digit),
// and with the reference cipher the block operations too.

enum class Call { MakeKey, CipherInit, BlockEncrypt, BlockDecrypt, BlockRounds };

struct Fault {
    Call call = Call::MakeKey;
    long at = 0;               // the at-th call of this kind, counted from 1; 0: every call
    std::int32_t keyLen = 0;   // only calls whose key (or keyLen argument) has this length; 0: any
    bool inPlaceOnly = false;  // only block operations whose input is their output buffer
    bool cbcOnly = false;      // only cipherInit and block operations in CBC mode, which
                               // the Monte Carlo sections alone use
    bool spoil = false;        // false: return `result` without doing anything;
                               // true: do the call, then flip bit 0 of output bytes
    std::int32_t result = 0;
    int spoiledByte = -1;  // with spoil: this byte of the first block; -1: every byte written
};

struct Script {
    Cipher cipher = Cipher::Reference;
    std::vector<Fault> faults;  // the first that matches a call decides
    // false: nothing is counted (and no fault matches by `at`), which spares
    // the shared counters when several threads call at once
    bool countCalls = true;
};

struct Counts {
    long makeKey = 0;
    long cipherInit = 0;
    long blockEncrypt = 0;
    long blockDecrypt = 0;
    long blockRounds = 0;
    long ivTextsNotUpperHex = 0;  // cipherInit texts other than blockLen / 4 upper-case digits and a NUL
};

// Sets the script for the calls that follow and clears the counts. Calls made
// before any script is set follow RIJNDAEL_STAND_IN, or the reference cipher
// without faults when it is not set.
void setScript(const Script& script);

// The counts since the last setScript. Calls from several threads are all
// counted; which call is the at-th of its kind is then up to their order.
Counts counts();

// The text form: a cipher name, then faults, apart by blanks:
//   xor | xor-wide | add-one | reference
//   <call>[#<at>][/key=<bits>][/in-place][/cbc]:return=<code>
//   <call>[#<at>][/key=<bits>][/in-place][/cbc]:spoil=<byte>|all
// with <call> one of makeKey, cipherInit, blockEncrypt, blockDecrypt,
// blockRounds. Example: "reference blockEncrypt/key=192:spoil=15". Returns
// false and says why in `error` for any other text.
bool parseScript(const std::string& text, Script& script, std::string& error);

// The stand-in as an implementation: all nine pairs, blockRounds included.
const CipherImplementation& implementation();

// Its calls, with the arguments and result codes of cipher_api.h.
std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial);
std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV);
char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen);
std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer);
std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer);
std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                         std::int32_t inputLen, std::uint8_t* outBuffer, std::int32_t rounds);

}  // namespace rijndael::stand_in
