// The check subcommand as a whole: every file a PATH stands for read in its
// format, checked, compared with its other forms, and its results written.
#pragma once

#include "cipher_api/cipher_implementation.h"

#include "check/check_settings.h"

namespace rijndael {

// Checks every file named by settings.paths and writes the findings and a
// summary per file on standard output, each file's as soon as it is known.
// While a file is checked, a progress line on standard error names it, when
// standard error is a terminal and not `quiet`. Returns 0 when every value
// holds, 1 when a finding was reported, 2 when a file cannot be read or is no
// report, or when standard output cannot be written (then at once, with a
// message on standard error).
int runCheck(const CheckSettings& settings, const CipherImplementation& cipher);

}  // namespace rijndael
