// A stand-in for the cipher interface, linked into the failure tests in place
// of cipher_api: it counts the calls the Monte Carlo procedures make, checks
// the IV text of every cipherInit, and fails one chosen call with a chosen
// result. Its "cipher" (add one to every byte, after the IV XOR in CBC) only
// keeps the blocks changing.
#pragma once

#include <cstdint>

namespace rijndael::fake {

enum class Call { None, MakeKey, CipherInit, BlockEncrypt, BlockDecrypt };

struct Plan {
    Call failing = Call::None;
    long failAt = 0;             // 1-based count of the failing call's kind
    std::int32_t result = 0;     // what that call returns
};

struct Counts {
    long makeKey = 0;
    long cipherInit = 0;
    long blockEncrypt = 0;
    long blockDecrypt = 0;
    long badIvTexts = 0;  // cipherInit texts other than blockLen / 4 upper-case digits and a NUL
};

// Clears the counts and sets the plan for the calls that follow.
void reset(const Plan& plan);
const Counts& counts();

}  // namespace rijndael::fake
