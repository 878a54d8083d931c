// A whole run from its settings: the self-test, the places, the twelve Monte
// Carlo sections started at once on their threads, then the eight files
// through writeKnownAnswerFiles and writeMonteCarloFiles.
#include "driver/whole_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "driver/console.h"
#include "driver/monte_carlo_pool.h"
#include "driver/output_lock.h"
#include "driver/run.h"
#include "driver/self_test.h"
#include "text/escape.h"

namespace rijndael {

namespace {

MonteCarloPool* activePool = nullptr;

void stopActivePool() {
    if (activePool != nullptr) {
        activePool->stop();
    }
}

// The path in full, escaped as every echoed input is, then the reason.
[[noreturn]] void directoryFailure(const char* what, const std::string& directory, int error) {
    const std::string message =
        std::string("Cannot ") + what + " directory " + escapedText(directory) + ": " + std::strerror(error);
    fatalMessage(message.c_str());
}

// A descriptor on the directory, which outlives every report and table of the
// run; CurrentDirectory for the current directory (an empty path and no
// `from`). A relative path is taken from `from` when it is given.
int openDirectory(const std::string& directory, const std::string& from, bool create, const char* what) {
    const std::string path = (std::filesystem::path(from) / directory).string();
    if (path.empty()) {
        return CurrentDirectory;
    }
    if (create && !directory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            directoryFailure("create output", directory, error.value());
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        directoryFailure(what, directory.empty() ? "." : directory, errno);
    }
    return fd;
}

RunPlaces openPlaces(const ReportSettings& settings) {
    RunPlaces places;
    places.builtinTables = settings.builtinTables;
    places.outputDirectory = openDirectory(settings.outputDir, settings.pathsFrom, true, "open output");
    lockOutputDirectory(places.outputDirectory, settings.outputDir);
    if (!settings.builtinTables) {
        places.tablesDirectory = openDirectory(settings.tablesDir, settings.pathsFrom, false, "open table");
    }
    return places;
}

// The Monte Carlo sections computed on `threads` threads from the start,
// while the known-answer files are written. With one thread there is no
// pool: each record is computed just before it is written.
class ComputedAhead {
public:
    ComputedAhead(const CipherImplementation& cipher, std::int32_t blockLen, unsigned threads) {
        if (threads <= 1) {
            return;
        }
        for (auto& job : jobs_) {
            owned_.push_back(std::make_unique<MonteCarloJob>());
            job = owned_.back().get();
        }
        startMonteCarloSet(jobs_, cipher, blockLen);
        pool_ = std::make_unique<MonteCarloPool>(
            std::vector<MonteCarloJob*>(jobs_, jobs_ + MonteCarloSectionCount), threads);
        activePool = pool_.get();
        setStopHook(stopActivePool);
    }
    ~ComputedAhead() {
        setStopHook(nullptr);
        activePool = nullptr;
    }
    ComputedAhead(const ComputedAhead&) = delete;
    ComputedAhead& operator=(const ComputedAhead&) = delete;

    MonteCarloJob* const* jobs() const { return pool_ ? jobs_ : nullptr; }
    MonteCarloPool* pool() const { return pool_.get(); }

private:
    std::vector<std::unique_ptr<MonteCarloJob>> owned_;
    MonteCarloJob* jobs_[MonteCarloSectionCount] = {};
    std::unique_ptr<MonteCarloPool> pool_;
};

// A cipher without round states has no intermediate values: the other seven
// files are written, and an ecb_iv.txt (or .json) of an earlier run is
// removed, so that the directory never holds one this run did not compute.
void leaveOutIntermediateValues(const CipherImplementation& cipher, const RunPlaces& places) {
    for (const char* name : {"ecb_iv.txt", "ecb_iv.json"}) {
        if (::unlinkat(places.outputDirectory, name, 0) != 0 && errno != ENOENT) {
            fatalMessage(
                (std::string("Cannot remove ") + name + " of an earlier run: " + std::strerror(errno))
                    .c_str());
        }
    }
    errorLineWrite((std::string("rijndael-vectors: ecb_iv.txt is not written: the cipher ") +
                    escapedText(cipher.name) + " gives no round states")
                       .c_str());
}

}  // namespace

int writeReportSet(const ReportSettings& settings, const CipherImplementation& cipher) {
    setConsoleOptions(settings.quiet, settings.waitForEnter);
    if (settings.selfTestWarns) {
        warnOnKnownAnswers(cipher);
    } else {
        runSelfTest(cipher);
    }
    const RunPlaces places = openPlaces(settings);
    {
        ComputedAhead ahead(cipher, settings.blockBits, settings.jobs);
        const ReportFile* files = ReportFiles;
        const bool rounds = cipher.blockRounds != nullptr;
        if (!rounds) leaveOutIntermediateValues(cipher, places);
        writeKnownAnswerFiles(files[0].name, files[1].name, files[2].name, rounds ? files[3].name : nullptr,
                              {places, settings.blockBits, settings.sink, &cipher});
        writeMonteCarloFiles(
            files[4].name, files[5].name, files[6].name, files[7].name,
            {places, settings.blockBits, ahead.jobs(), ahead.pool(), settings.sink, &cipher});
    }
    waitForEnter();
    return 0;
}

}  // namespace rijndael
