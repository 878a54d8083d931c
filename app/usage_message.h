// The one line that a usage error writes on standard error.
#pragma once

#include <string>

namespace rijndael {

// "<program>: <what> (see '<helpCommand>')" followed by a line end, `what`
// escaped by the one rule of echoed bytes (text/escape.h): a control character
// from an argument, say, is written as \xHH so the line stays one line.
std::string usageMessage(const std::string& program, const std::string& what, const std::string& helpCommand);

}  // namespace rijndael
