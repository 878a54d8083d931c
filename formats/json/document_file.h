// Puts a whole file into a directory so that no reader ever sees it half
// written: the text goes to a temporary name beside it, reaches the disk, and
// is then renamed over the final name.
#pragma once

#include <string>
#include <string_view>

namespace rijndael {

// Writes `text` as the file `name` in `dir` (empty: the current directory),
// replacing a file of that name. The temporary file is "<name>.<pid>.tmp" in
// the same directory, so the rename never crosses file systems. Returns false
// with `message` saying what failed and why ("Cannot write <kind> <name>:
// <reason>"); the temporary file is then removed and a file of the final name
// is unchanged.
bool writeFileAtomically(const std::string& dir, const std::string& name, std::string_view text,
                         std::string& message, const char* kind = "JSON file");

}  // namespace rijndael
