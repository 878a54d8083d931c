// rijndael-vectors: writes the eight test-vector reports into the current
// directory. Arguments are ignored; the only input files are the three table
// files. Exit code 0 after a complete run, 1 after any failure.
#include <csignal>

#include "driver/report.h"
#include "driver/run.h"
#include "driver/self_test.h"

int main() {
#ifdef SIGXFSZ
    // A write past a file-size limit then fails like any other write, with a
    // message naming the report, instead of killing the program silently.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    rijndael::runSelfTest();
    rijndael::writeKnownAnswerFiles("ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt");
    rijndael::writeMonteCarloFiles("ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt");
    rijndael::waitForEnter();
    return 0;
}
