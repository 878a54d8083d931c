// Results of the core operations that test lengths.
#pragma once

#include <cstdint>

namespace rijndael {

inline constexpr std::int32_t CORE_OK = 0;
inline constexpr std::int32_t CORE_BAD_KEY_LENGTH = -1;
inline constexpr std::int32_t CORE_BAD_BLOCK_LENGTH = -2;
inline constexpr std::int32_t CORE_BAD_LARGER_LENGTH = -3;

}  // namespace rijndael
