// Text helpers of the validation formats (formats/cavp, formats/acvp): hex of
// either case in, one case out, bytes echoed in messages with everything
// outside printable ASCII (and the backslash) as \xNN, and the date line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael::validation {

enum class HexCase : std::uint8_t { Lower, Upper };

std::string toHex(const std::uint8_t* bytes, std::size_t count, HexCase letters);
inline std::string toHex(const std::vector<std::uint8_t>& bytes, HexCase letters) {
    return toHex(bytes.data(), bytes.size(), letters);
}

// What a hexadecimal value's text holds.
struct HexValue {
    bool valid = false;             // an even number of digits 0-9, a-f, A-F (none is valid: empty)
    bool upper = false;             // some digit is one of A-F
    bool lower = false;             // some digit is one of a-f
    std::vector<std::uint8_t> bytes;
};
HexValue readHex(std::string_view text);

// `bytes` with printable ASCII as it is and every other byte and the
// backslash as \xNN, cut after maxChars characters with "..." after it.
std::string escaped(std::string_view bytes, std::size_t maxChars = 72);

// "Fri Apr 22 15:11:26 2011" for the seconds since the epoch, in UTC with the
// C locale's names whatever the process's locale.
std::string generatedDate(std::int64_t secondsSinceEpoch);

}  // namespace rijndael::validation
