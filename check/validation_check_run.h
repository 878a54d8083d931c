// `rijndael-vectors check` on the validation programs' files: response files
// (.rsp) and JSON responses with their prompts.
#pragma once

#include <string>
#include <vector>

#include "check/check_settings.h"

namespace rijndael {

// True when some path names a response file (.rsp) or a JSON vector set (a
// .json file holding a "vsId" member, which no report document has): the
// check is then this one, for every path.
bool isValidationCheck(const std::vector<std::string>& paths);

// Checks each response file, and each JSON response against the prompt of
// the same vsId among the paths, and writes the findings and a summary per
// file on standard output, as the report check does. Returns 0 when every
// value holds, 1 when a finding was reported, 2 when a file cannot be read,
// is malformed (FILE:LINE: or FILE: PATH: on standard error), is no
// validation file, or a response has no prompt (or a prompt no response).
int runValidationCheck(const CheckSettings& settings);

}  // namespace rijndael
