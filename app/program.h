// The whole program behind main: the command line, then the report run or the
// check it asks for.
#pragma once

#include "cipher_api/cipher_implementation.h"

namespace rijndael {

// Runs the reports and the check on `cipher` (the built-in cipher in the
// program; the test-only program hands its stand-in). Returns the exit code: 0 after a complete run
// (or --help, --version), 1 after a failure, 2 after a usage error; the checker's own codes for
// check.
int runProgram(int argc, const char* const* argv, const CipherImplementation& cipher);

}  // namespace rijndael
