// Writes prompts and responses: upper-case hexadecimal, members in the
// published order, two spaces of indentation, an LF at the end. The session
// header, when the set has one, is written first in an array.
#pragma once

#include <string>

#include "formats/acvp/acvp_vector_set.h"

namespace rijndael::acvp {

std::string writePrompt(const VectorSet& set);

// Every test's results (an AFT result as "ct" or "pt" by resultIsCt); a test
// that is not answered is written with its tcId alone.
std::string writeResponse(const VectorSet& set);

}  // namespace rijndael::acvp
