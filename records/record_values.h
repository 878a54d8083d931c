// What every record computation shares: buffer sizes for the longest key and
// block, and the report of a cipher call that failed.
//
// A record is computed by a function of its inputs that returns its values;
// nothing in records/ writes a stream or the console. The text reports
// (driver/), the JSON documents (json/) and the checker (check/) all take the
// values from the same functions.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_api.h"  // MaxBlockBytes, MaxKeyBytes, isSupportedLength

namespace rijndael {

inline constexpr int MaxHexText = 2 * MaxBlockBytes + 1;  // 64 digits and a NUL

// The cipher interface call whose result a record found wrong.
enum class FailedCall : std::uint8_t {
    None,
    MakeKey,
    CipherInit,
    BlockEncrypt,
    BlockDecrypt,
};

struct CallFailure {
    FailedCall call = FailedCall::None;
    std::int32_t result = 0;  // what the call returned
};

// "makeKey", "cipherInit", "blockEncrypt", "blockDecrypt" ("" for None): the
// word of the console message "<call> error <result>".
const char* failedCallName(FailedCall call);

// True for 128, 192 and 256: the lengths of keys and blocks a report set has.
constexpr bool isReportLength(std::int32_t bits) {
    return isSupportedLength(bits);
}

}  // namespace rijndael
