// Buffer sizes of the test procedures: room for the longest block and key.
#pragma once

#include "cipher_api/cipher_api.h"

namespace rijndael {

inline constexpr int MaxBlockBytes = MaxBlockColumns * 4;  // a 256-bit block
inline constexpr int MaxKeyBytes = MaxKeyColumns * 4;      // a 256-bit key

}  // namespace rijndael
