// rijndael-vectors: writes the eight test-vector reports into the current
// directory. Arguments are ignored; the only input files are the three table
// files. Exit code 0 after a complete run, 1 after any failure.
#include "driver/report.h"
#include "driver/run.h"
#include "driver/self_test.h"

int main() {
    rijndael::runSelfTest();
    rijndael::writeKnownAnswerFiles("ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt");
    rijndael::writeMonteCarloFiles("ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt");
    rijndael::waitForEnter();
    return 0;
}
