// The records of the four known-answer files, each computed from its inputs
// through the cipher interface of the implementation given (ECB, one block),
// with the same calls in the same order as the sections make them. Lengths are in bits; keyLen and
// blockLen are 128, 192 or 256 (other lengths make the cipher calls fail and
// the values mean nothing, as in the reports).
#pragma once

#include <cstdint>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"

namespace rijndael {

// ---- Variable key (ecb_vk) ---------------------------------------------------

// The key text of record `index` (1 .. keyLen): keyLen / 4 digits '0' but digit
// (index - 1) / 4, which is '8', '4', '2' or '1' (bit index - 1 set). text holds
// keyLen / 4 + 1 characters.
void variableKeyText(char* text, std::int32_t keyLen, int index);

struct VariableKeyRecord {
    std::uint8_t ct[MaxBlockBytes] = {};         // the all-zero block encrypted under the key
    CallFailure failure;                         // makeKey (encryption), cipherInit or blockEncrypt
    bool decryptionMismatch = false;             // decrypting ct did not give the zero block
    std::uint8_t decrypted[MaxBlockBytes] = {};  // what that decryption gave
};

// makeKey (DIR_ENCRYPT), cipherInit (ECB), blockEncrypt of the zero block, then
// makeKey (DIR_DECRYPT) and blockDecrypt of the result, whose results are not
// examined: a failure there shows as decryptionMismatch. Stops at the first
// failed examined call, with record.failure telling which and its result.
VariableKeyRecord variableKeyRecord(const CipherImplementation& cipher, std::int32_t keyLen,
                                    std::int32_t blockLen, const char* keyText);

// ---- Variable text (ecb_vt) --------------------------------------------------

// The section's key, made once for encryption from keyText (keyLen / 4 digits;
// the report's is all '0'). The result of makeKey is not examined.
struct VariableTextKey {
    const CipherImplementation* cipher = nullptr;  // the implementation the key is made for
    InstanceRoom key;
    std::int32_t blockLen = 0;
};
void makeVariableTextKey(const CipherImplementation& cipher, VariableTextKey& key, std::int32_t keyLen,
                         std::int32_t blockLen, const char* keyText);

// The plaintext of record `index` (1 .. blockLen): bit index - 1 set, the rest
// zero; writes blockLen / 8 bytes.
void variableTextPlaintext(std::uint8_t* pt, std::int32_t blockLen, int index);

// cipherInit (ECB) and blockEncrypt of pt into ct on the key's implementation;
// no result is examined.
void variableTextRecord(const VariableTextKey& key, const std::uint8_t* pt, std::uint8_t* ct);

// ---- Tables (ecb_tbl) ----------------------------------------------------------

struct TableRecordValues {
    std::int32_t made = 0;                 // the result of makeKey; RESULT_OK or the failure
    std::uint8_t out[MaxBlockBytes] = {};  // the ciphertext (encrypting) or plaintext
};

// makeKey for the record's direction from keyText, then, when it worked,
// cipherInit (ECB) and blockEncrypt or blockDecrypt of `in` (blockLen / 8
// bytes), whose results are not examined. An empty keyText fails in makeKey.
TableRecordValues tableRecord(const CipherImplementation& cipher, std::int32_t keyLen, std::int32_t blockLen,
                              bool encrypting, const char* keyText, const std::uint8_t* in);

// ---- Intermediate values (ecb_iv) ----------------------------------------------

// Rounds of the pair: 10, 12, 14 for the larger length 128, 192, 256; 0 otherwise.
int intermediateRounds(std::int32_t keyLen, std::int32_t blockLen);

// The section's fixed inputs: key bytes 00 01 02 .. as text, plaintext bytes
// 00 01 02 ... keyText holds keyLen / 4 + 1 characters, pt blockLen / 8 bytes.
void intermediateValueInputs(char* keyText, std::uint8_t* pt, std::int32_t keyLen, std::int32_t blockLen);

struct IntermediateValues {
    int Nr = 0;  // 0: lengths without rounds, nothing computed
    // encryption[r - 1] is the state after round r of the encryption of pt,
    // r = 1 .. Nr; encryption[Nr - 1] is the ciphertext.
    std::uint8_t encryption[14][MaxBlockBytes] = {};
    // decryption[d - 1] is the decryption of the ciphertext stopped at round
    // Nr - d (the line PTd), d = 1 .. Nr; decryption[Nr - 1] is the plaintext.
    std::uint8_t decryption[14][MaxBlockBytes] = {};
};

// makeKey, cipherInit and blockRounds as the section calls them; no result is
// examined. The implementation must have blockRounds.
IntermediateValues intermediateValues(const CipherImplementation& cipher, std::int32_t keyLen,
                                      std::int32_t blockLen, const char* keyText, const std::uint8_t* pt);

// The states of one half as its lines show them: half 0 is the encryption
// (first the plaintext, then CT1 .. CT(Nr - 1), last the ciphertext), half 1
// the decryption (first the ciphertext, then PT1 .. PT(Nr - 1), last the
// plaintext it gives back). values.Nr must be at least 1.
struct IntermediateHalfValues {
    const std::uint8_t* first = nullptr;
    const std::uint8_t (*rounds)[MaxBlockBytes] = nullptr;  // roundCount states
    int roundCount = 0;
    const std::uint8_t* last = nullptr;
};
IntermediateHalfValues intermediateHalf(const IntermediateValues& values, const std::uint8_t* pt, int half);

}  // namespace rijndael
