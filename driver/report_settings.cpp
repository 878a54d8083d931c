// A whole run from its settings: the self-test, the places, the twelve Monte
// Carlo sections started at once on their threads, then the eight files.
#include "driver/report_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "driver/console.h"
#include "driver/output_lock.h"
#include "driver/run.h"
#include "driver/self_test.h"

namespace rijndael {

namespace {

MonteCarloPool* activePool = nullptr;

void stopActivePool() {
    if (activePool != nullptr) {
        activePool->stop();
    }
}

[[noreturn]] void directoryFailure(const char* what, const std::string& directory, int error) {
    char message[512];
    std::snprintf(message, sizeof message, "Cannot %s directory %s: %s", what, directory.c_str(),
                  std::strerror(error));
    fatalMessage(message);
}

// A descriptor on the directory, which outlives every report and table of the
// run; AT_FDCWD for the current directory (an empty path).
int openDirectory(const std::string& directory, bool create, const char* what) {
    if (directory.empty()) {
        return AT_FDCWD;
    }
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error) {
            directoryFailure("create output", directory, error.value());
        }
    }
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        directoryFailure(what, directory, errno);
    }
    return fd;
}

}  // namespace

int writeReportSet(const ReportSettings& settings, const CipherImplementation& cipher) {
    setConsoleOptions(settings.quiet, settings.waitForEnter);
    runSelfTest(cipher);

    RunPlaces places{AT_FDCWD, AT_FDCWD, settings.builtinTables};
    places.outputDirectory = openDirectory(settings.outputDir, true, "open output");
    lockOutputDirectory(places.outputDirectory, settings.outputDir);
    if (!settings.builtinTables) {
        places.tablesDirectory = openDirectory(settings.tablesDir, false, "open table");
    }

    std::vector<std::unique_ptr<MonteCarloJob>> owned;
    MonteCarloJob* jobs[MonteCarloSectionCount];
    for (auto& job : jobs) {
        owned.push_back(std::make_unique<MonteCarloJob>());
        job = owned.back().get();
    }
    startMonteCarloSet(jobs, cipher, settings.blockBits);

    // With more than one job the sections are computed from the start, while
    // the known-answer files are written; with one, each record is computed
    // just before it is written.
    std::unique_ptr<MonteCarloPool> pool;
    if (settings.jobs > 1) {
        pool = std::make_unique<MonteCarloPool>(
            std::vector<MonteCarloJob*>(jobs, jobs + MonteCarloSectionCount), settings.jobs);
        activePool = pool.get();
        setStopHook(stopActivePool);
    }

    writeKnownAnswerSet(places, cipher, settings.blockBits, settings.sink);
    writeMonteCarloSet(places, jobs, pool.get(), settings.sink);

    setStopHook(nullptr);
    activePool = nullptr;
    pool.reset();
    waitForEnter();
    return 0;
}

}  // namespace rijndael
