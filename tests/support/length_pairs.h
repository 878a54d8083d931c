// The key and block lengths, in bits, that Rijndael defines, and their nine pairs.
#pragma once

#include <cstdint>
#include <string>

namespace rijndael::test {

// 128, 192 and 256.
inline constexpr bool isSupportedLength(std::int32_t bits) {
    return bits == 128 || bits == 192 || bits == 256;
}

struct LengthPair {
    std::int32_t keyLen;
    std::int32_t blockLen;
};

inline constexpr LengthPair AllLengthPairs[] = {{128, 128}, {128, 192}, {128, 256}, {192, 128}, {192, 192},
                                                {192, 256}, {256, 128}, {256, 192}, {256, 256}};

// "key 128, block 192", for SCOPED_TRACE.
inline std::string pairName(const LengthPair& pair) {
    return "key " + std::to_string(pair.keyLen) + ", block " + std::to_string(pair.blockLen);
}

}  // namespace rijndael::test
