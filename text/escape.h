// Bytes echoed in a message: whatever a file, an argument or a path holds
// reaches the terminal as printable ASCII only, so that no control character
// drives it and no NUL cuts the message short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rijndael {

// The one rule of the checker's and the command line's messages, and of the
// paths in the run's messages: printable ASCII (space to '~') as it stands,
// every other byte and the backslash as \xNN (two upper-case digits), so that
// an escape reads back unambiguously. The whole text, however long.
std::string escapedText(std::string_view bytes);

// Values are cut at this many characters of escaped text: a damaged line can
// be megabytes long, and a finding names the place anyway.
inline constexpr std::size_t EscapedValueLength = 72;
inline constexpr std::string_view CutMarker = "...";

// escapedText cut after EscapedValueLength characters (more when the last
// escape straddles the length), CutMarker after it when bytes were left out.
std::string escapedValue(std::string_view bytes);

// The form of the run's table messages ("'$\x0A3' is not a valid integer
// value", "the key text '...' is not hexadecimal"), whose text is fixed: every
// byte outside printable ASCII as \xNN, the backslash as it stands, never cut.
std::string tableBytesText(std::string_view bytes);

// True when every byte is printable ASCII (0x20 .. 0x7E).
bool isPrintableText(std::string_view bytes);

}  // namespace rijndael
