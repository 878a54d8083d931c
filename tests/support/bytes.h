// Byte strings for test data: as hexadecimal text and back (comparisons of
// text show both values when they fail), and drawn from a fixed-seed generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael::test {

using Bytes = std::vector<std::uint8_t>;

// Two lower-case digits a byte.
std::string toHex(const std::uint8_t* bytes, std::size_t count);
std::string toHex(const Bytes& bytes);

// Two upper-case digits a byte, as the reports write blocks and keys.
std::string toUpperHex(const std::uint8_t* bytes, std::size_t count);
std::string toUpperHex(const Bytes& bytes);

// 0 .. 15 for the digits 0-9, a-f and A-F; -1 for every other character.
int hexDigitValue(char c);

// Test data: an even number of digits of either case. Anything else is a
// mistake in the test and throws std::invalid_argument naming the text.
Bytes fromHex(std::string_view text);

// The text of `count` consecutive byte values first, first + 1, ... (mod 256).
std::string countingHex(int first, int count);

// `count` bytes from the generator, one call a byte.
Bytes randomBytes(std::mt19937& rng, std::size_t count);

}  // namespace rijndael::test
