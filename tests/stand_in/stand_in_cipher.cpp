// The six operations of the cipher interface over the scripted stand-in. The
// script is only read while calls run; the counts are atomic, because the
// Monte Carlo sections of a run may call from several threads.
#include "tests/stand_in/stand_in_cipher.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "tests/support/bytes.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {

namespace stand_in {

namespace {

// A plain object without a lock: it is written before scriptChosen is set and just read
// afterwards. setScript must therefore not run while cipher calls are in progress.
Script activeScript;
// Becomes true once activeScript is complete, whether from setScript or from the environment. The
// release store pairs with the acquire load in script(), so a thread that sees true also sees the
// whole script.
std::atomic<bool> scriptChosen{false};
std::once_flag environmentRead;

// One count per operation, because a fault's call number is counted among calls of its own kind: a
// makeKey call does not move the number of the next encryption.
std::atomic<long> makeKeyCalls{0};
std::atomic<long> cipherInitCalls{0};
std::atomic<long> encryptCalls{0};
std::atomic<long> decryptCalls{0};
std::atomic<long> roundsCalls{0};
std::atomic<long> badIvTexts{0};

// A script that cannot be read would let the program pass for one over a
// working cipher: it stops the program instead.
Script environmentScript() {
    const char* text = std::getenv("RIJNDAEL_STAND_IN");
    Script script;
    std::string error;
    // An unset variable is no error and gives the default script.
    if (text != nullptr && !parseScript(text, script, error)) {
        std::fprintf(stderr, "RIJNDAEL_STAND_IN: %s\n", error.c_str());
        std::abort();
    }
    return script;
}

// Gives the script in force, reading the environment on the first use if setScript has not run.
// Later calls cost a single atomic load, and call_once makes threads that arrive together wait for
// one reading.
const Script& script() {
    if (!scriptChosen.load(std::memory_order_acquire)) {
        std::call_once(environmentRead, [] {
            // Checked again inside, so a script set since the first look is not replaced by the
            // environment's.
            if (!scriptChosen.load()) {
                activeScript = environmentScript();
                scriptChosen.store(true, std::memory_order_release);
            }
        });
    }
    return activeScript;
}

// The number of this call among those of its kind, or 0 when nothing is counted.
long counted(std::atomic<long>& calls) {
    // The first call gets 1. With counting off the result stays 0, so a fault tied to a call
    // number does not match and just those with at == 0 can.
    return script().countCalls ? ++calls : 0;
}

// Finds the first fault in script order whose conditions all hold; later matches are ignored. Zero
// in at or keyLen stands for any value. cipherInit passes a key length of 0, so a fault with a key
// length does not fire there, and blockRounds leaves cbc false, which rules out faults limited to
// CBC.
const Fault* faultFor(Call call, long count, std::int32_t keyLen, bool inPlace, bool cbc = false) {
    for (const Fault& fault : script().faults) {
        if (fault.call == call && (fault.at == 0 || fault.at == count) &&
            (fault.keyLen == 0 || fault.keyLen == keyLen) && (!fault.inPlaceOnly || inPlace) &&
            (!fault.cbcOnly || cbc)) {
            return &fault;
        }
    }
    return nullptr;
}

// Flips the lowest bit of one byte, or of every byte when the position is negative. The position
// counts through the whole output of the call: 20 in an output of 32 bytes is byte 4 of the second
// 128-bit block, and in an output of 16 bytes it changes nothing.
void spoil(const Fault& fault, std::uint8_t* out, std::int32_t bytesWritten) {
    if (bytesWritten <= 0) return;
    if (fault.spoiledByte < 0) {
        for (std::int32_t k = 0; k < bytesWritten; ++k) out[k] ^= 0x01;
    } else if (fault.spoiledByte < bytesWritten) {
        out[fault.spoiledByte] ^= 0x01;
    }
}

// The key bytes the reference cipher uses: the stored text, decoded.
test::Bytes keyBytes(const KeyInstance& key) {
    // Four bits per digit: a 128-bit key is 32 digits and 16 bytes. The length must have been
    // checked before.
    return test::fromHex(std::string(key.keyMaterial, static_cast<std::size_t>(key.keyLen / 4)));
}

bool validHexPrefix(const char* text, std::int32_t digits) {
    for (std::int32_t k = 0; k < digits; ++k) {
        if (test::hexDigitValue(text[k]) < 0) return false;  // a NUL ends a short text here
    }
    return true;
}

bool upperHexText(const char* text, std::int32_t digits) {
    for (std::int32_t k = 0; k < digits; ++k) {
        const char c = text[k];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    // Reached after all digits have passed, so this reads the character right behind them; a
    // longer text fails here.
    return text[digits] == '\0';
}

enum class Direction { Encrypt, Decrypt };

// The checks of the interface's block operations, with their result codes,
// for the reference cipher.
std::int32_t refusal(Direction direction, const CipherInstance* cipher, const KeyInstance* key) {
    // The order of the checks decides the code. Encryption looks at the key first, so two null
    // pointers give ERR_KEY_MATERIAL; decryption gives ERR_CIPHER_STATE for them. An encryption
    // key handed to decryption is also a state error, while an unknown direction is a key error.
    if (direction == Direction::Encrypt) {
        if (key == nullptr || key->direction != DIR_ENCRYPT || !isSupportedLength(key->keyLen)) {
            return ERR_KEY_MATERIAL;
        }
        if (cipher == nullptr || cipher->blockLen != key->blockLen) return ERR_CIPHER_STATE;
    } else {
        if (cipher == nullptr || key == nullptr || key->direction == DIR_ENCRYPT ||
            cipher->blockLen != key->blockLen) {
            return ERR_CIPHER_STATE;
        }
        if (key->direction != DIR_DECRYPT || !isSupportedLength(key->keyLen)) return ERR_KEY_MATERIAL;
    }
    const bool knownMode = cipher->mode == MODE_ECB || cipher->mode == MODE_CBC;
    return knownMode && isSupportedLength(cipher->blockLen) ? RESULT_OK : ERR_CIPHER_STATE;
}

// The cipher that processes blocks of blockLen bits.
Cipher cipherFor(std::int32_t blockLen) {
    const Cipher kind = script().cipher;
    // Resolved here for each block length, so callers see Xor, AddOne or Reference but not
    // XorWide.
    if (kind == Cipher::XorWide) {
        return blockLen == 128 ? Cipher::Reference : Cipher::Xor;
    }
    return kind;
}

// numBlocks whole blocks through the script's cipher. Each block is read
// whole before its output is written, so in place works for every cipher.
void process(Direction direction, const CipherInstance& cipher, const KeyInstance& key,
             const std::uint8_t* input, std::int32_t numBlocks, std::uint8_t* outBuffer) {
    const std::size_t B = static_cast<std::size_t>(cipher.blockLen / 8);
    const Cipher kind = cipherFor(cipher.blockLen);
    if (kind != Cipher::Reference) {
        // No allocation here: a Monte Carlo section makes four million calls.
        std::uint8_t block[MaxBlockBytes];
        for (std::size_t b = 0; b < static_cast<std::size_t>(numBlocks); ++b) {
            std::memcpy(block, input + b * B, B);
            for (std::size_t k = 0; k < B; ++k) {
                // XOR with a constant undoes itself, so both directions are the same operation,
                // and mode and IV play no part.
                if (kind == Cipher::Xor) {
                    block[k] ^= 0x5A;
                } else {
                    // Under CBC the IV is mixed in first. The sum wraps at a byte, so 0xFF becomes
                    // 0x00. Direction is not looked at: decryption adds one as well and does not
                    // undo encryption.
                    const std::uint8_t chained = cipher.mode == MODE_CBC ? block[k] ^ cipher.IV[k] : block[k];
                    block[k] = static_cast<std::uint8_t>(chained + 1);
                }
            }
            std::memcpy(outBuffer + b * B, block, B);
        }
        return;
    }
    // The reference functions work on copies and return a new buffer, so outBuffer may be the
    // input. The key length has been checked by refusal() by now.
    const test::Bytes in(input, input + B * static_cast<std::size_t>(numBlocks));
    const test::Bytes iv(cipher.IV, cipher.IV + B);
    const test::Bytes k = keyBytes(key);
    const bool encrypting = direction == Direction::Encrypt;
    const test::Bytes out =
        cipher.mode == MODE_CBC
            ? (encrypting ? test::reference::cbcEncrypt(k, iv, in) : test::reference::cbcDecrypt(k, iv, in))
            : (encrypting ? test::reference::ecbEncrypt(k, B, in) : test::reference::ecbDecrypt(k, B, in));
    std::memcpy(outBuffer, out.data(), out.size());
}

std::int32_t blockOperation(Direction direction, const CipherInstance* cipher, const KeyInstance* key,
                            const std::uint8_t* input, std::int32_t inputLen, std::uint8_t* outBuffer) {
    const bool encrypting = direction == Direction::Encrypt;
    // Counted before any check, so refused and faulted calls take a number too.
    const long count = counted(encrypting ? encryptCalls : decryptCalls);
    const Fault* fault = faultFor(encrypting ? Call::BlockEncrypt : Call::BlockDecrypt, count,
                                  key != nullptr ? key->keyLen : 0, input == outBuffer,
                                  cipher != nullptr && cipher->mode == MODE_CBC);
    // A fault with a result ends the call before outBuffer is touched. A spoiling fault lets the
    // call run and changes its output at the end.
    if (fault != nullptr && !fault->spoil) return fault->result;
    // Just the reference cipher applies the interface's full checks. A null cipher is looked up as
    // block length 0, and the null test below catches it for the simple ciphers.
    if (cipherFor(cipher != nullptr ? cipher->blockLen : 0) == Cipher::Reference) {
        const std::int32_t refused = refusal(direction, cipher, key);
        if (refused != RESULT_OK) return refused;
    }
    if (cipher == nullptr || key == nullptr) return ERR_CIPHER_STATE;
    // inputLen is in bits and the division drops a partial block: 200 bits at a block length of
    // 128 make one block, and 128 is returned.
    const std::int32_t numBlocks = cipher->blockLen > 0 ? inputLen / cipher->blockLen : 0;
    if (numBlocks > 0) process(direction, *cipher, *key, input, numBlocks, outBuffer);
    // The return value does not show the fault: a spoiled call reports the same number of bits as
    // a right one.
    if (fault != nullptr) spoil(*fault, outBuffer, numBlocks * (cipher->blockLen / 8));
    return numBlocks * cipher->blockLen;
}

}  // namespace

void setScript(const Script& newScript) {
    activeScript = newScript;
    scriptChosen.store(true, std::memory_order_release);
    // Counting starts anew with each script, so a fault's number refers to calls made after this.
    for (auto* counter :
         {&makeKeyCalls, &cipherInitCalls, &encryptCalls, &decryptCalls, &roundsCalls, &badIvTexts}) {
        counter->store(0);
    }
}

Counts counts() {
    // Each count is loaded on its own, so the six fit together once no calls are running.
    return {makeKeyCalls.load(), cipherInitCalls.load(), encryptCalls.load(),
            decryptCalls.load(), roundsCalls.load(),     badIvTexts.load()};
}

std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    const stand_in::Fault* fault =
        stand_in::faultFor(Call::MakeKey, stand_in::counted(stand_in::makeKeyCalls), keyLen, false);
    if (fault != nullptr) return fault->result;
    if (key == nullptr) return ERR_KEY_INSTANCE;
    const bool knownDirection = direction == DIR_ENCRYPT || direction == DIR_DECRYPT;
    const bool usable = knownDirection && isSupportedLength(keyLen) && keyMaterial != nullptr;
    // Direction and length are stored even when the call is about to be refused, while the key
    // text is replaced just for usable arguments.
    key->direction = direction;
    key->keyLen = keyLen;
    // An empty text keeps the stored one, as in the interface.
    if (usable && keyMaterial[0] != '\0')
        copyKeyText(key->keyMaterial, keyMaterial, static_cast<std::uint32_t>(keyLen / 4));
    // A wrong direction is reported ahead of a wrong length or text. The check after it reads the
    // stored text, so an empty argument succeeds if the text kept from before has enough hex
    // digits for the new length.
    if (!knownDirection) return ERR_KEY_DIRECTION;
    return usable && stand_in::validHexPrefix(key->keyMaterial, keyLen / 4) ? RESULT_OK : ERR_KEY_MATERIAL;
}

std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV) {
    const long count = stand_in::counted(stand_in::cipherInitCalls);
    // Looked at before the fault is, so a malformed IV text is counted even if the call then fails
    // by script. It must be exactly blockLen / 4 upper-case digits, 32 for a 128-bit block.
    if (cipher != nullptr && IV != nullptr && !stand_in::upperHexText(IV, cipher->blockLen / 4)) {
        stand_in::counted(stand_in::badIvTexts);
    }
    const stand_in::Fault* fault = stand_in::faultFor(Call::CipherInit, count, 0, false, mode == MODE_CBC);
    if (fault != nullptr) return fault->result;
    if (cipher == nullptr) return ERR_CIPHER_STATE;
    if (mode != MODE_ECB && mode != MODE_CBC && mode != MODE_RESERVED) return ERR_CIPHER_MODE;
    cipher->mode = mode;
    // Without a text the mode changes and the stored IV stays.
    if (IV == nullptr) return RESULT_OK;
    const std::int32_t bytes = cipher->blockLen / 8 < MaxBlockBytes ? cipher->blockLen / 8 : MaxBlockBytes;
    for (std::int32_t i = 0; i < bytes; ++i) {
        const int high = test::hexDigitValue(IV[2 * i]);
        // The second digit is not read when the first is bad, which keeps the loop from going past
        // the end of a short text. Bytes converted before the bad one remain in cipher->IV.
        const int low = high < 0 ? -1 : test::hexDigitValue(IV[2 * i + 1]);
        if (low < 0) return ERR_CIPHER_INSTANCE;
        cipher->IV[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return RESULT_OK;
}

// Writes up to maxLen characters and a closing NUL, so dst needs room for maxLen + 1: 65 for the
// 64 digits of a 256-bit key.
char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen) {
    std::uint32_t n = 0;
    for (; n < maxLen && src[n] != '\0'; ++n) dst[n] = src[n];
    dst[n] = '\0';
    return dst;
}

std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    return stand_in::blockOperation(stand_in::Direction::Encrypt, cipher, key, input, inputLen, outBuffer);
}

std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    return stand_in::blockOperation(stand_in::Direction::Decrypt, cipher, key, input, inputLen, outBuffer);
}

// Handles exactly one block, whose size comes from the cipher; the input length is accepted but
// ignored.
std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                         std::int32_t, std::uint8_t* outBuffer, std::int32_t rounds) {
    const long count = stand_in::counted(stand_in::roundsCalls);
    const stand_in::Fault* fault =
        stand_in::faultFor(Call::BlockRounds, count, key != nullptr ? key->keyLen : 0, input == outBuffer);
    if (fault != nullptr && !fault->spoil) return fault->result;
    if (cipher == nullptr || key == nullptr || cipher->blockLen != key->blockLen ||
        cipher->blockLen > MaxBlockBytes * 8) {
        return ERR_CIPHER_STATE;
    }
    if (key->direction != DIR_ENCRYPT && key->direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    const std::int32_t B = cipher->blockLen > 0 ? cipher->blockLen / 8 : 0;
    test::Bytes block(input, input + B);
    // Any cipher other than the reference gives the XOR result here, AddOne included, whatever the
    // number of rounds.
    if (stand_in::cipherFor(cipher->blockLen) != Cipher::Reference) {
        for (auto& b : block) b ^= 0x5A;
    } else if (isSupportedLength(key->keyLen) && isSupportedLength(cipher->blockLen)) {
        block =
            key->direction == DIR_ENCRYPT
                ? test::reference::encryptRounds(stand_in::keyBytes(*key), block, rounds)
                : test::reference::decryptToRound(stand_in::keyBytes(*key), block, rounds < 0 ? 0 : rounds);
    }
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!block.empty()) std::memcpy(outBuffer, block.data(), block.size());
    if (fault != nullptr) stand_in::spoil(*fault, outBuffer, B);
    return RESULT_OK;
}

namespace {

using Typed = TypedImplementation<KeyInstance, CipherInstance, makeKey, cipherInit, blockEncrypt,
                                  blockDecrypt, blockRounds>;
// The functions are bound as template arguments, so the description is a compile-time constant.
// What the cipher does still follows the script in force at each call.
constexpr CipherImplementation StandIn = Typed::describe("the stand-in cipher", AllPairs);

}  // namespace

const CipherImplementation& implementation() {
    return StandIn;
}

}  // namespace stand_in
}  // namespace rijndael
