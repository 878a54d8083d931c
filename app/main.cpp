// rijndael-vectors: writes the eight test-vector reports of the Rijndael block
// cipher, or checks report files (the check subcommand); cavp, acvp and
// respond write and answer the files of the validation tests. Run with --help for
// the options; without any it writes into the current directory, reads the
// table files there and waits for Enter at the end.
#include <csignal>

#include "app/program.h"
#include "driver/console.h"

int main(int argc, char** argv) {
    rijndael::ensureStandardDescriptors();
#ifdef SIGXFSZ
    // A write past a file-size limit then fails like any other write, with a
    // message naming the report, instead of killing the program silently.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return rijndael::runProgram(argc, argv);
}
