// The byte-oriented cipher interface: key and cipher instances owned by the
// caller, set up from hexadecimal text, and ECB/CBC processing of whole blocks
// plus round-limited processing of one block. Every operation reports through
// the result codes below and keeps nothing between calls. Lengths are in bits;
// the length and round rules (isSupportedLength, roundsFor) come with this
// header, the core's tables do not.
//
// The exact order of each operation's tests and what an instance holds after
// each failure are the tables of tests/cipher_api/, case by case.
#pragma once

#include <cstdint>

#include "cipher_core/length_rule.h"
#include "cipher_core/state.h"

namespace rijndael {

inline constexpr std::uint8_t DIR_ENCRYPT = 0;
inline constexpr std::uint8_t DIR_DECRYPT = 1;

inline constexpr std::uint8_t MODE_ECB = 1;
inline constexpr std::uint8_t MODE_CBC = 2;
inline constexpr std::uint8_t MODE_RESERVED = 3;  // accepted by cipherInit, refused by the block operations

inline constexpr std::int32_t RESULT_OK = 1;
inline constexpr std::int32_t ERR_KEY_DIRECTION = -1;
inline constexpr std::int32_t ERR_KEY_MATERIAL = -2;
inline constexpr std::int32_t ERR_KEY_INSTANCE = -3;
inline constexpr std::int32_t ERR_CIPHER_MODE = -4;
inline constexpr std::int32_t ERR_CIPHER_STATE = -5;
// There is no -6.
inline constexpr std::int32_t ERR_CIPHER_INSTANCE = -7;

// The limits of the longest block and key (256 bits each).
inline constexpr int MaxBlockBytes = MaxBlockColumns * 4;
inline constexpr int MaxKeyBytes = MaxKeyColumns * 4;
inline constexpr int MaxKeyTextLength = 2 * MaxKeyBytes;  // hexadecimal digits of the longest key

// A value-initialised instance (`KeyInstance key{};`) starts with an empty
// keyMaterial text.
struct KeyInstance {
    std::uint8_t direction = 0;
    std::int32_t keyLen = 0;
    char keyMaterial[MaxKeyTextLength + 1] = {};  // keyLen / 4 digits and a NUL
    std::int32_t blockLen = 0;                    // set by the caller before makeKey
    KeySchedule keySchedule = {};
};

struct CipherInstance {
    std::uint8_t mode = 0;
    std::uint8_t IV[MaxBlockBytes] = {};  // room for the longest block, so CBC works for every length
    std::int32_t blockLen = 0;            // set by the caller before cipherInit
};

// ---- Set-up ----------------------------------------------------------------
//
// Key text and initialisation vectors are hexadecimal pairs: byte i comes from
// characters 2i (high four bits) and 2i + 1, digits 0-9, a-f and A-F only. The
// first character of a pair is looked at before the second and decoding stops
// at the first invalid one, so a short text is never read past its NUL.

// Sets up `key` from the first keyLen / 4 characters of keyMaterial (copied
// into key->keyMaterial; an empty text decodes the text an earlier call left
// there) for the block length the caller left in key->blockLen, which is never
// tested: one that the core refuses leaves keySchedule unwritten. Returns
// RESULT_OK, or ERR_KEY_INSTANCE, ERR_KEY_DIRECTION or ERR_KEY_MATERIAL (key
// length, null or invalid text); direction, then keyLen, then the text are
// stored as their tests pass, the schedule only on success.
std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial);

// Sets cipher->mode and, unless IV is null, decodes min(cipher->blockLen / 8,
// MaxBlockBytes) bytes of the text IV into cipher->IV, each stored as soon as
// it is decoded. Returns RESULT_OK, or ERR_CIPHER_STATE (null cipher),
// ERR_CIPHER_MODE or ERR_CIPHER_INSTANCE (an invalid character; the mode and
// the bytes before it are already stored).
std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV);

// Copies the characters of `src` before its first NUL, at most maxLen of them,
// to `dst` and writes a NUL after them; `dst` must hold maxLen + 1 characters,
// and `src` need not be terminated within maxLen characters. Returns dst.
char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen);

// ---- Block operations ------------------------------------------------------
//
// The three operations only read both instances. Block b of `input` and of
// `outBuffer` is bytes b * B .. b * B + B - 1, B = cipher->blockLen / 8, and a
// block goes into a State column by column: byte 4j + i at row i, column j.
// `input` and `outBuffer` may be the same buffer in every mode; otherwise they
// must not overlap. A failure is reported by its result code alone: outBuffer
// is not written and neither instance is changed.

// Encrypts the inputLen / cipher->blockLen whole blocks of `input` into
// `outBuffer`, ECB or CBC from cipher->IV (which is not advanced, so a
// repeated call gives the same bytes). Returns the bits processed, which is 0
// or negative for an inputLen below blockLen; ERR_KEY_MATERIAL for a key that
// is null, not DIR_ENCRYPT or of an unsupported length; ERR_CIPHER_STATE for a
// null cipher, block lengths that differ between the instances or are
// unsupported, or a mode other than ECB and CBC. The key is tested first.
std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer);

// Decrypts like blockEncrypt encrypts (CBC from the last block to the first,
// so in place gives the same bytes). Returns the bits processed;
// ERR_CIPHER_STATE for a null instance, a DIR_ENCRYPT key, block lengths that
// differ or are unsupported, or a mode other than ECB and CBC;
// ERR_KEY_MATERIAL for any other direction than DIR_DECRYPT or an unsupported
// key length.
std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer);

// Writes to the first block of `outBuffer` the first block of `input` after
// `rounds` rounds: with a DIR_ENCRYPT key, encryption up to that round (0 or
// less: round key 0 only; Nr or more: the ciphertext); with a DIR_DECRYPT key
// and a ciphertext, decryption down to the state after that round of
// encryption (0 or less: the plaintext; Nr or more gives what Nr - 1 gives,
// the core's first inverse step being always taken). inputLen and the mode are never
// consulted, nor are the lengths beyond fitting a State: lengths the core
// refuses copy the block unchanged. Returns RESULT_OK; ERR_CIPHER_STATE for a
// null instance, block lengths that differ or a block above 256 bits;
// ERR_KEY_DIRECTION for a key of neither direction.
std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                         std::int32_t inputLen, std::uint8_t* outBuffer, std::int32_t rounds);

}  // namespace rijndael
