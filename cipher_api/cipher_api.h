// The byte-oriented cipher interface: key and cipher instances owned by the
// caller, set up from hexadecimal text, and ECB/CBC processing of whole blocks
// plus round-limited processing of one block. Every operation reports through
// the result codes below and keeps nothing between calls.
#pragma once

#include <cstdint>

#include "cipher_core/tables.h"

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

inline constexpr int MaxKeyTextLength = 64;  // hexadecimal digits of a 256-bit key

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
    // Room for the largest block, so that CBC works for 192- and 256-bit blocks.
    std::uint8_t IV[MaxBlockColumns * 4] = {};
    std::int32_t blockLen = 0;  // set by the caller before cipherInit
};

// ---- Set-up ----------------------------------------------------------------
//
// Key text and initialisation vectors are hexadecimal pairs: byte i comes from
// characters 2i (high four bits) and 2i + 1. Only 0-9, a-f and A-F are digits;
// the NUL terminator, blanks and signs are not. The first character of a pair
// is looked at before the second, and decoding stops at the first invalid
// character, so a short text is never read past its NUL.

// Sets up `key` for the block operations from `keyMaterial`, for the block
// length the caller left in key->blockLen. Tests, in this order:
//   1. key null                          -> ERR_KEY_INSTANCE; nothing to change.
//   2. direction not DIR_ENCRYPT or DIR_DECRYPT
//                                        -> ERR_KEY_DIRECTION; instance unchanged.
//      Now key->direction = direction.
//   3. keyLen not 128, 192 or 256        -> ERR_KEY_MATERIAL; new direction, the
//                                           rest unchanged.
//      Now key->keyLen = keyLen.
//   4. keyMaterial null (tested where the text is first read)
//                                        -> ERR_KEY_MATERIAL; new direction and
//                                           keyLen, keyMaterial and keySchedule
//                                           unchanged.
//      A non-empty text is copied into key->keyMaterial, at most keyLen / 4
//      characters and a NUL (copyKeyText); an empty text copies nothing, and the
//      text an earlier makeKey stored is used again. A value-initialised
//      instance holds an empty text, so an empty text on it fails at step 5.
//   5. an invalid character among the first keyLen / 4 characters of
//      key->keyMaterial                  -> ERR_KEY_MATERIAL; new direction,
//                                           keyLen and keyMaterial text,
//                                           keySchedule unchanged. A non-empty
//                                           text shorter than keyLen / 4 digits
//                                           always ends here, at its NUL.
// Otherwise expands the key with expandKey into key->keySchedule and returns
// RESULT_OK. The direction does not influence the schedule. key->blockLen is
// never tested or written: a block length other than 128, 192 or 256 makes
// expandKey leave keySchedule unwritten, and the result is still RESULT_OK.
// After a failure at step 3, 4 or 5, direction and keyLen may no longer match
// keySchedule; the block operations do not detect that.
std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen,
                     const char* keyMaterial);

// Sets the mode of `cipher` and, unless IV is null, decodes the initialisation
// vector from the text IV where it lies. Tests, in this order:
//   1. cipher null                       -> ERR_CIPHER_STATE; nothing to change.
//   2. mode not MODE_ECB, MODE_CBC or MODE_RESERVED
//                                        -> ERR_CIPHER_MODE; instance unchanged.
//      Now cipher->mode = mode. A null IV returns RESULT_OK here, with the IV
//      bytes of the previous cipherInit kept.
//   3. an invalid character among the characters decoded
//                                        -> ERR_CIPHER_INSTANCE; new mode, the IV
//                                           bytes before the bad pair replaced,
//                                           the rest unchanged.
// Decodes min(cipher->blockLen / 8, 32) bytes, storing byte i in cipher->IV[i]
// as soon as it is decoded; a blockLen below 8 (zero and negative included)
// decodes nothing, and nothing is written past IV for any blockLen. Characters
// after the decoded ones are ignored. Returns RESULT_OK. An empty text is not
// a null IV: with a blockLen of 8 or more it fails at step 3. blockLen is never
// tested or written.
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
// must not overlap. On every failure the result code alone reports it:
// outBuffer is not written and neither instance is changed.

// Encrypts the numBlocks = inputLen / cipher->blockLen whole blocks of `input`
// (truncated toward zero) into `outBuffer`: ECB, or CBC starting from
// cipher->IV (which is not advanced, so a repeated call gives the same bytes).
// Tests, in this order:
//   1. key null                                   -> ERR_KEY_MATERIAL
//   2. key->direction not DIR_ENCRYPT             -> ERR_KEY_MATERIAL
//   3. key->keyLen not 128, 192 or 256            -> ERR_KEY_MATERIAL
//   4. cipher null                                -> ERR_CIPHER_STATE
//   5. cipher->blockLen differs from key->blockLen -> ERR_CIPHER_STATE
//      (as in blockDecrypt: after the null and direction tests, before the mode
//      and block length tests; a schedule expanded for another block length
//      would give bytes that mean nothing)
//   6. cipher->mode not MODE_ECB, MODE_CBC or MODE_RESERVED -> ERR_CIPHER_STATE
//   7. cipher->blockLen not 128, 192 or 256       -> ERR_CIPHER_STATE
//   8. cipher->mode is MODE_RESERVED              -> ERR_CIPHER_STATE
// After any failure outBuffer is not written and both instances are unchanged.
// On success returns numBlocks * cipher->blockLen, the bits processed; that is
// 0 or negative for an inputLen below blockLen, with nothing processed. Bytes
// of outBuffer after the whole blocks are not written.
std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key,
                          const std::uint8_t* input, std::int32_t inputLen,
                          std::uint8_t* outBuffer);

// Decrypts like blockEncrypt encrypts; CBC works from the last block to the
// first, so in place gives the same bytes as separate buffers. Tests, in this
// order:
//   1. cipher null                                -> ERR_CIPHER_STATE
//   2. key null                                   -> ERR_CIPHER_STATE
//   3. key->direction is DIR_ENCRYPT              -> ERR_CIPHER_STATE
//   4. cipher->blockLen differs from key->blockLen -> ERR_CIPHER_STATE
//   5. key->direction not DIR_DECRYPT (2 .. 255)  -> ERR_KEY_MATERIAL
//   6. key->keyLen not 128, 192 or 256            -> ERR_KEY_MATERIAL
//   7. cipher->mode not MODE_ECB, MODE_CBC or MODE_RESERVED -> ERR_CIPHER_STATE
//   8. cipher->blockLen not 128, 192 or 256       -> ERR_CIPHER_STATE
//   9. cipher->mode is MODE_RESERVED              -> ERR_CIPHER_STATE
// After any failure outBuffer is not written and both instances are unchanged.
// On success returns numBlocks * cipher->blockLen, as blockEncrypt does.
std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key,
                          const std::uint8_t* input, std::int32_t inputLen,
                          std::uint8_t* outBuffer);

// Runs the first block of `input` (Nb = cipher->blockLen / 32 columns) through
// `rounds` rounds, encrypting with a DIR_ENCRYPT key and decrypting with a
// DIR_DECRYPT key, and writes it to the first block of `outBuffer`. With an
// encryption key, rounds = Nr (or more) gives the ciphertext and 0 (or less)
// the input combined with round key 0; with a decryption key and a
// ciphertext, 1 .. Nr - 1 give the state after that round of encryption and
// 0 (or less) the plaintext. `inputLen` is never consulted, and the caller's
// `rounds` is never changed. Tests, in this order:
//   1. cipher null                                -> ERR_CIPHER_STATE
//   2. key null                                   -> ERR_CIPHER_STATE
//   3. cipher->blockLen differs from key->blockLen -> ERR_CIPHER_STATE
//   4. cipher->blockLen above 256                 -> ERR_CIPHER_STATE
//      (such a block does not fit in a State)
//   5. key->direction not DIR_ENCRYPT or DIR_DECRYPT -> ERR_KEY_DIRECTION
// After any failure outBuffer is not written and both instances are unchanged.
// Returns RESULT_OK otherwise. Neither the mode (MODE_RESERVED works), nor
// keyLen, nor whether blockLen is 128, 192 or 256 is tested: when the core
// refuses the lengths, outBuffer receives the Nb input columns unchanged (a
// blockLen of 64 copies 8 bytes; zero or negative copies nothing).
std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key,
                         const std::uint8_t* input, std::int32_t inputLen,
                         std::uint8_t* outBuffer, std::int32_t rounds);

}  // namespace rijndael
