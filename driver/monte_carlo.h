// Building blocks shared by the ECB and CBC Monte Carlo tests.
//
// The tests themselves, ecbMCT and cbcMCT, are declared in driver/tests.h.
// Each writes one section (its header, then 400 records of 10,000 chained
// operations) to the report and one console line: the Executing text, a dot
// per record, " done (<elapsedTimeText>)." and CR LF. Both check makeKey and
// cipherInit (RESULT_OK) and every block operation (blockLen bits processed);
// on a failure they write "makeKey error %d", "cipherInit error %d",
// "blockEncrypt error %d" or "blockDecrypt error %d" with the result right
// after the dots and call fatalExit, leaving the report as far as it was
// flushed. keyText holds keyLen / 4 and the block texts blockLen / 4
// hexadecimal digits.
//
// Lengths are in bits; every buffer is sized for the longest key and block,
// 256 bits, and no caller passes a longer one.
#pragma once

#include <chrono>
#include <cstdint>
#include <locale>
#include <string>

namespace rijndael {

// Room for the longest key or block, in bytes and as text with its NUL.
inline constexpr int MaxMonteCarloBytes = 32;
inline constexpr int MaxMonteCarloText = 2 * MaxMonteCarloBytes + 1;

// Writes the first keyLen / 8 bytes of key as upper-case hexadecimal digits
// ("%.2X" per byte) followed by a NUL: 32, 48 or 64 digits for 128, 192 or 256
// bits. text holds keyLen / 4 + 1 characters.
void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen);

// Folds the last two outputs of a record into the key for the next one: the key
// is XORed with the last keyLen bits of the 32 bytes formed by previous (the
// 9999th output) followed by last (the 10000th). So 128 bits take last[0..15];
// 192 bits take previous[8..15] into key[0..7] and last[0..15] into key[8..23];
// 256 bits take previous[0..15] and last[0..15]. The ranges are fixed for
// 16-byte blocks. Any other keyLen leaves the key unchanged.
void updateKey(std::uint8_t* key, std::int32_t keyLen, const std::uint8_t* previous,
               const std::uint8_t* last);

// The user's locale, from the environment (LC_ALL, LC_TIME, LANG); the classic
// "C" locale when the environment names one that is not installed.
std::locale userLocale();

// elapsedTimeText (driver/tests.h) with a given locale, so that tests can pick it.
std::string elapsedTimeText(std::chrono::milliseconds elapsed, const std::locale& locale);

}  // namespace rijndael
