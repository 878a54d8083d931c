// rijndael-vectors: writes the eight test-vector reports into the current
// directory. Arguments are ignored; the only input files are the three table
// files. Exit code 0 after a complete run, 1 after any failure.
#include <csignal>
#include <thread>

#include "data/builtin_tables.h"
#include "driver/report_settings.h"

namespace rijndael {

// No tables are compiled in yet.
EmbeddedFile builtinTableFile(std::int32_t, std::int32_t) {
    return {nullptr, 0};
}

}  // namespace rijndael

int main() {
#ifdef SIGXFSZ
    // A write past a file-size limit then fails like any other write, with a
    // message naming the report, instead of killing the program silently.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    rijndael::ReportSettings settings;
    const unsigned threads = std::thread::hardware_concurrency();
    settings.jobs = threads == 0 ? 1 : threads;
    return rijndael::writeReportSet(settings);
}
