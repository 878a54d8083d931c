// `rijndael-vectors respond FILE... -o DIR --cipher PLUGIN`: the requests
// answered with a plug-in's cipher, in a child process, as respond answers
// them with the program's own cipher, its exit codes included.
#pragma once

#include "validation/validation_settings.h"

namespace rijndael {

// Checks the plug-in in a child (one line on standard error and exit code 2
// when it cannot be loaded), then answers settings.files in a second child on
// settings.cipher, which prints and exits as respond does. A child that
// crashes, or runs longer than settings.cipherTimeout seconds and is killed,
// ends the command with a message and exit code 1; the answers written before
// it stay, each complete, and the one being computed is not written.
int respondWithPlugin(const ValidationSettings& settings);

}  // namespace rijndael
