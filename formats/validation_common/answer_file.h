// Writing an answer or a generated file whole or not at all: the bytes go to
// a temporary name beside the target, which is renamed over the target only
// when every byte is written and flushed, so a failed write never leaves a
// partial file under the real name.
#pragma once

#include <string>
#include <string_view>

namespace rijndael::validation {

// Returns "" on success, else why not ("cannot create DIR/x.rsp.tmp: No space
// left on device"); the temporary file is then removed.
std::string writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace rijndael::validation
