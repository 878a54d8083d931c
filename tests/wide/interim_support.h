// Until the shared test-support library is in the tree: the few of its calls
// these tests make, over the helpers that exist today.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/cipher_core/reference_rijndael.h"
#include "tests/driver/driver_test_support.h"

namespace rijndael::test {

using Bytes = std::vector<std::uint8_t>;

inline std::string readFile(const std::string& path) { return driver_test::readFile(path); }
inline std::vector<std::string> splitCrLf(std::string_view text) { return driver_test::splitCrLf(text); }
inline std::string toUpperHex(const Bytes& bytes) { return driver_test::upperHex(bytes); }
inline Bytes fromHex(std::string_view text) { return driver_test::fromHex(text); }

namespace reference {

inline std::vector<Bytes> encryptionStates(const Bytes& key, const Bytes& block) {
    return rijndael::reference::encryptTrace(key, block);
}
inline Bytes encryptBlock(const Bytes& key, const Bytes& block) { return encryptionStates(key, block).back(); }
inline Bytes decryptBlock(const Bytes& key, const Bytes& block) { return rijndael::reference::decrypt(key, block); }

inline Bytes decryptToRound(const Bytes& key, const Bytes& ciphertext, int R) {
    namespace r = rijndael::reference;
    const int Nb = static_cast<int>(ciphertext.size()) / 4;
    const int Nr = r::roundsFor(static_cast<int>(key.size()) / 4, Nb);
    const auto w = r::expandWords(key, Nb);
    Bytes block = ciphertext;
    // Each step takes the state after round `round` back to the one before it.
    for (int round = Nr; round > R && round >= 1; --round) {
        r::addRoundKey(block, w, round);
        if (round != Nr) r::invMixColumns(block);
        r::shiftRows(block, true);
        r::substitute(block, true);
    }
    if (R <= 0) r::addRoundKey(block, w, 0);
    return block;
}

}  // namespace reference
}  // namespace rijndael::test
