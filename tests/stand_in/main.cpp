// rijndael-vectors-stand-in: the program over the scripted stand-in cipher
// (RIJNDAEL_STAND_IN, see stand_in_cipher.h), for end-to-end runs that show
// how the program meets a cipher that is wrong. Test-only: never installed,
// never used for reports. It starts as the real program's entry point does.
#include <csignal>

#include "app/program.h"
#include "driver/console.h"

int main(int argc, char** argv) {
    rijndael::ensureStandardDescriptors();
    std::signal(SIGXFSZ, SIG_IGN);
    return rijndael::runProgram(argc, argv);
}
