// A stand-in for the cipher interface, linked into known_answer_failure_tests
// in place of cipher_api: one chosen call fails with a chosen result, or the
// decryption gives a wrong block. Its "cipher" XORs every byte with 0x5A, so
// that decrypting an encryption gives the block back.
#pragma once

#include <cstdint>

namespace rijndael::stand_in {

enum class Call { None, MakeKey, CipherInit, BlockEncrypt, WrongDecryption };

struct Plan {
    Call failing = Call::None;
    long failAt = 0;          // 1-based count of the failing call's kind
    std::int32_t result = 0;  // what that call returns (not for WrongDecryption)
};

void reset(const Plan& plan);

}  // namespace rijndael::stand_in
