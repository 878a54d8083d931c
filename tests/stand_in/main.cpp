// rijndael-vectors-stand-in: the program over the scripted stand-in cipher
// (RIJNDAEL_STAND_IN, see stand_in_cipher.h), for end-to-end runs that show
// how the program meets a cipher that is wrong. Test-only: never installed,
// never used for reports. It starts as the real program's entry point does,
// and hands the stand-in where that hands the built-in cipher.
#include <csignal>

#include "app/program.h"
#include "driver/console.h"
#include "tests/stand_in/stand_in_cipher.h"

int main(int argc, char** argv) {
    rijndael::ensureStandardDescriptors();
    std::signal(SIGXFSZ, SIG_IGN);
    return rijndael::runProgram(argc, argv, rijndael::stand_in::implementation());
}
