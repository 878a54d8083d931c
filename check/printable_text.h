// Echoing bytes of a file in a message: printable ASCII as it is, every other
// byte as \xNN, so that no control character or stray UTF-8 of a damaged file
// reaches the terminal raw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rijndael::check {

// `bytes` escaped, cut after about maxChars characters of escaped text ("..."
// follows when bytes were left out). A backslash is written as \x5C so that
// the escape reads back unambiguously.
std::string printableText(std::string_view bytes, std::size_t maxChars = 72);

// True when every byte is printable ASCII (0x20 .. 0x7E).
bool isPrintableText(std::string_view bytes);

}  // namespace rijndael::check
