// The subcommands cavp, acvp and respond: sets written from seeded inputs,
// and answers to the files given. Every file is written whole under a
// temporary name and renamed when complete.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "driver/directory_lock.h"
#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/acvp/acvp_writer.h"
#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/cavp/cavp_test_records.h"
#include "formats/cavp/cavp_writer.h"
#include "formats/json/document_file.h"
#include "formats/registry.h"
#include "messages/messages.h"
#include "rijndael_version.h"
#include "text/escape.h"
#include "validation/validation_settings.h"

namespace rijndael {

namespace {

namespace fs = std::filesystem;

// The subcommand being run, which every message names: set once by the entry
// points at the end of this file.
std::string_view command = RespondCommand;

void failure(const std::string& message) {
    sayError(command, message);
}

std::string programLine() {
    return std::string(ProgramName) + " " + ProgramVersion;
}

// SOURCE_DATE_EPOCH when set (reproducible output), otherwise now.
bool generationDate(std::string& date) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // A variable set to the empty text counts as not set, so the current time is used.
    if (epoch == nullptr || epoch[0] == '\0') {
        date = cavp::generatedDate(static_cast<std::int64_t>(std::time(nullptr)));
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // strtoll skips leading white space and takes a sign, so the first character must itself be a
    // digit: "1700000000" passes, " 5", "+5" and "-5" do not. The test of *end refuses trailing
    // text such as "12x", and errno, cleared before the call, catches a number too large for long
    // long.
    if (errno != 0 || *end != '\0' || seconds < 0 || epoch[0] < '0' || epoch[0] > '9') {
        failure("SOURCE_DATE_EPOCH='" + escapedValue(epoch) + "' is not a count of seconds");
        return false;
    }
    date = cavp::generatedDate(seconds);
    return true;
}

// Without a given seed every call draws a new one, so a subcommand calls this once and uses that
// value for all its files.
std::uint64_t seedOf(const ValidationSettings& settings) {
    if (settings.seedGiven) {
        return settings.seed;
    }
    std::random_device device;
    // Two 32-bit draws make the 64-bit seed: 0x1 and 0x2 would give 0x100000002 or 0x200000001,
    // depending on which operand is evaluated first. Either is as good, since the value is
    // printed.
    return static_cast<std::uint64_t>(device()) << 32 | device();
}

// -b in the order given, each length once; 128 when none is given.
std::vector<std::int32_t> blockLengths(const ValidationSettings& settings) {
    // The linear search keeps the order of first appearance: 192, 128, 192 becomes 192, 128. A
    // length left in twice would have its files generated, written and counted twice by cavp.
    std::vector<std::int32_t> lengths;
    for (const std::int32_t bits : settings.blockBits) {
        if (std::find(lengths.begin(), lengths.end(), bits) == lengths.end()) {
            lengths.push_back(bits);
        }
    }
    return lengths.empty() ? std::vector<std::int32_t>{128} : lengths;
}

// `path` taken from `from` when it is relative and `from` is given: where
// the file is, whatever the current directory has become since.
std::string placed(const std::string& from, const std::string& path) {
    return (fs::path(from) / path).string();
}

bool makeOutputDir(const std::string& dir, const std::string& from = "") {
    std::error_code error;
    fs::create_directories(placed(from, dir), error);
    if (error) {
        failure("cannot create output directory " + echoed(dir) + ": " + error.message());
        return false;
    }
    return true;
}

// One run at a time in DIR, with the lock the report run takes: two runs into
// one directory could leave a prompt beside the other run's expected
// response, both ending well. Held until the process ends.
bool lockOutputDir(const std::string& dir, const std::string& from = "") {
    const int fd = ::open(placed(from, dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const DirectoryLock lock = fd < 0 ? DirectoryLock::Failed : lockDirectory(fd);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (lock == DirectoryLock::Taken) {
        return true;
    }
    failure(lock == DirectoryLock::HeldByAnother ? "another run is writing in " + echoed(dir)
                                                 : "cannot lock " + echoed(dir) + ": " + failedCall(error));
    return false;
}

// The file at `path` (taken from `from`), whole or not at all: "cannot
// write file DIR/NAME: why".
bool write(const std::string& path, const std::string& bytes, const std::string& from = "") {
    std::string message;
    if (!writeFileAtomically(from, path, bytes, message, "file")) {
        // The message names the path as given ("Cannot write file PATH: why"):
        // echoed here, and in the subcommands' lower case.
        const std::string named = " " + path + ": ";
        if (const std::size_t at = message.find(named); at != std::string::npos) {
            message.replace(at, named.size(), " " + echoed(path) + ": ");
        }
        if (!message.empty()) {
            message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        }
        failure(message);
        return false;
    }
    return true;
}

// With an empty `dir` the result is the bare name, a file in the current directory.
std::string inDir(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).string();
}

// A request: the file's records without results; a Monte Carlo file's first
// record of each section only.
cavp::File requestOf(const cavp::File& file) {
    // Works on a copy, because the caller's file is the full response with its results.
    cavp::File request = file;
    for (cavp::Section& section : request.sections) {
        if (file.suite.test == ValidationTest::MCT) {
            // In a Monte Carlo chain the inputs of each later record are derived from earlier
            // results, so keeping those records would give the answers away. The cut comes before
            // the loop below, which then has one record to clear.
            section.records.resize(1);
        }
        for (cavp::Record& record : section.records) {
            // Assigns through what resultOf returns, so the section decides which value of the
            // record is the result and is emptied; the inputs stay.
            cavp::resultOf(section, record) = {};
        }
    }
    return request;
}

int writeCavpSet(const ValidationSettings& settings) {
    std::string date;
    if (!generationDate(date)) {
        return ValidationBadInput;
    }
    if (!makeOutputDir(settings.outputDir) || !lockOutputDir(settings.outputDir)) {
        return ValidationWriteFailed;
    }
    const std::uint64_t seed = seedOf(settings);
    std::printf("Seed: %llu\n", static_cast<unsigned long long>(seed));
    int written = 0;
    for (const std::int32_t blockLen : blockLengths(settings)) {
        if (!isValidationTestDefined(ValidationTest::GFSbox, 128, blockLen)) {
            // Its plaintexts are 128-bit values: nothing to carry over.
            std::printf("GFSbox is defined for 128-bit blocks only: no GFSbox files for %d-bit blocks\n",
                        static_cast<int>(blockLen));
        }
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            for (const ValidationTest test : ValidationTests) {
                for (const std::int32_t keyLen : {128, 192, 256}) {
                    const ValidationSuite suite{test, mode, keyLen, blockLen};
                    if (!isValidationTestDefined(test, keyLen, blockLen)) {
                        continue;
                    }
                    const cavp::Answer file = cavp::generatedFile(
                        suite, seed,
                        cavp::header(suite, programLine(), !isKnownAnswerTest(test), seed, date));
                    const std::string name = cavp::fileName(suite, false);
                    if (!file.ok) {
                        failure(name + ": " + cavp::failureText(file));
                        return ValidationWriteFailed;
                    }
                    if (!write(inDir(settings.outputDir, name), cavp::writeFile(file.file))) {
                        return ValidationWriteFailed;
                    }
                    ++written;
                    if (settings.requests) {
                        if (!write(inDir(settings.outputDir, cavp::fileName(suite, true)),
                                   cavp::writeFile(requestOf(file.file)))) {
                            return ValidationWriteFailed;
                        }
                        ++written;
                    }
                }
            }
        }
    }
    std::printf("%d files written to %s\n", written, echoed(settings.outputDir).c_str());
    return ValidationOk;
}

int writeAcvpSet(const ValidationSettings& settings) {
    if (!makeOutputDir(settings.outputDir) || !lockOutputDir(settings.outputDir)) {
        return ValidationWriteFailed;
    }
    const std::uint64_t seed = seedOf(settings);
    std::printf("Seed: %llu\n", static_cast<unsigned long long>(seed));
    int written = 0;
    for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
        const acvp::VectorSet prompt =
            acvp::generatedPrompt(mode, blockLengths(settings), seed, acvp::seededVsId(mode, seed));
        const acvp::Answer answer = acvp::answerVectorSet(prompt);
        const std::string stem = acvp::algorithmName(mode);
        if (!answer.ok) {
            failure(stem + ": " + answer.path + ": " + failedCallName(answer.failure.call) + " returned " +
                    std::to_string(answer.failure.result));
            return ValidationWriteFailed;
        }
        if (!write(inDir(settings.outputDir, stem + "-prompt.json"), acvp::writePrompt(prompt)) ||
            !write(inDir(settings.outputDir, stem + "-expected.json"), acvp::writeResponse(answer.set))) {
            return ValidationWriteFailed;
        }
        written += 2;
    }
    std::printf("%d files written to %s\n", written, echoed(settings.outputDir).c_str());
    return ValidationOk;
}

// ---- respond -------------------------------------------------------------------

struct Request {
    std::string path;
    std::string answerName;
    bool json = false;
    cavp::File file;
    acvp::VectorSet set;
};

// "X.req" and "X.rsp" are answered as "X.rsp"; "X-prompt.json" as
// "X-response.json", any other "X.json" as "X-response.json".
std::string answerName(const std::string& path, bool json) {
    // Drops the directory and the last extension only: "in/a.b.req" gives "a.b" and so "a.b.rsp".
    // `json` comes from the content, so a JSON file called "x.txt" is answered as
    // "x-response.json".
    std::string stem = fs::path(path).stem().string();
    if (!json) {
        return stem + ".rsp";
    }
    const std::string prompt = "-prompt";
    // The stem must be longer than the suffix, so something is left to name the answer: "E-prompt"
    // becomes "E", while a bare "-prompt" is kept and gives "-prompt-response.json".
    if (stem.size() > prompt.size() &&
        stem.compare(stem.size() - prompt.size(), prompt.size(), prompt) == 0) {
        stem.resize(stem.size() - prompt.size());
    }
    return stem + "-response.json";
}

// Requests are read whole, up to this size: the largest published file is
// under 100 KB, so anything larger is no request and is not read to its end.
constexpr std::size_t MaxRequestBytes = 16u << 20;

// The request at `path`, opened from `from`.
bool readRequest(const std::string& path, const std::string& from, Request& request) {
    std::string bytes;
    {
        std::FILE* in = std::fopen(placed(from, path).c_str(), "rb");
        if (in == nullptr) {
            failure(cannotRead(path, errno));
            return false;
        }
        char buffer[65536];
        std::size_t got = 0;
        errno = 0;
        while (bytes.size() <= MaxRequestBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            bytes.append(buffer, got);
        }
        // A directory opens and fails its first read (EISDIR).
        const bool bad = std::ferror(in) != 0;
        const int error = errno != 0 ? errno : EIO;
        std::fclose(in);
        if (bad) {
            failure(cannotRead(path, error));
            return false;
        }
        if (bytes.size() > MaxRequestBytes) {
            failure(echoed(path) + ": larger than 16 MiB, which no request is: not read");
            return false;
        }
    }
    request.path = path;
    request.json = validationFormatOfContent(bytes) == FileFormat::Acvp;
    request.answerName = answerName(path, request.json);
    if (request.json) {
        const acvp::ReadResult read = acvp::readPrompt(bytes);
        if (!read.ok) {
            failure(acvp::located(echoed(path), read));
            return false;
        }
        request.set = read.set;
        return true;
    }
    const cavp::ReadResult read = cavp::readFile(bytes);
    if (!read.ok) {
        failure(cavp::located(echoed(path), read.error));
        return false;
    }
    // A known-answer test is its fixed records: answering other inputs under
    // its name would make a file that looks like the test and is not.
    if (isKnownAnswerTest(read.file.suite.test)) {
        const std::vector<cavp::RecordFault> faults = cavp::testRecordFaults(read.file);
        if (!faults.empty()) {
            failure(cavp::located(echoed(path), {faults.front().line, cavp::faultText(faults.front())}));
            return false;
        }
    }
    request.file = read.file;
    return true;
}

// A pair the cipher does not declare is never run on it: the request is
// refused before anything is answered, as a failure of the cipher.
bool declaresPairs(const CipherImplementation& cipher, const Request& request) {
    std::vector<ValidationSuite> suites;
    if (request.json) {
        for (const acvp::TestGroup& group : request.set.groups) {
            suites.push_back(acvp::suiteOf(request.set, group));
        }
    } else {
        suites.push_back(request.file.suite);
    }
    for (const ValidationSuite& suite : suites) {
        if ((cipher.pairs & pairBit(suite.keyLen, suite.blockLen)) == 0) {
            failure(echoed(request.path) + ": " + echoed(cipher.name) + " does not declare the pair of a " +
                    std::to_string(suite.keyLen) + "-bit key and " + std::to_string(suite.blockLen) +
                    "-bit blocks");
            return false;
        }
    }
    return true;
}

int respond(const ValidationSettings& settings, const CipherImplementation& cipher) {
    std::vector<Request> requests(settings.files.size());
    bool malformed = false;
    for (std::size_t k = 0; k < settings.files.size(); ++k) {
        malformed = !readRequest(settings.files[k], settings.pathsFrom, requests[k]) || malformed;
    }
    if (malformed) {
        return ValidationBadInput;
    }
    // Two answers of one name would leave only the later one, and an answer
    // must not replace its own request: both refused before anything is written.
    for (std::size_t k = 0; k < requests.size(); ++k) {
        std::error_code error;
        if (fs::equivalent(placed(settings.pathsFrom, inDir(settings.outputDir, requests[k].answerName)),
                           placed(settings.pathsFrom, requests[k].path), error)) {
            failure(echoed(requests[k].path) +
                    ": the answer would replace the file itself; choose another -o DIR");
            return ValidationBadInput;
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (requests[j].answerName == requests[k].answerName) {
                failure(echoed(requests[k].path) + ": answered as " + echoed(requests[k].answerName) +
                        " like " + echoed(requests[j].path) + "; answer them into different directories");
                return ValidationBadInput;
            }
        }
    }
    std::string date;
    if (!generationDate(date)) {
        return ValidationBadInput;
    }
    for (const Request& request : requests) {
        if (!declaresPairs(cipher, request)) {
            return ValidationWriteFailed;
        }
    }
    if (!makeOutputDir(settings.outputDir, settings.pathsFrom) ||
        !lockOutputDir(settings.outputDir, settings.pathsFrom)) {
        return ValidationWriteFailed;
    }
    for (const Request& request : requests) {
        const std::string target = inDir(settings.outputDir, request.answerName);
        if (settings.answering != nullptr) settings.answering(request.path);
        std::string bytes;
        if (request.json) {
            const acvp::Answer answer = acvp::answerVectorSet(request.set, cipher);
            if (!answer.ok) {
                failure(echoed(request.path) + ": " + answer.path + ": " +
                        failedCallName(answer.failure.call) + " returned " +
                        std::to_string(answer.failure.result));
                return ValidationWriteFailed;
            }
            bytes = acvp::writeResponse(answer.set);
        } else {
            const cavp::Answer answer = cavp::answerFile(request.file, date, cipher);
            if (!answer.ok) {
                failure(cavp::located(echoed(request.path), {answer.line, cavp::failureText(answer)}));
                return ValidationWriteFailed;
            }
            bytes = cavp::writeFile(answer.file);
        }
        if (!write(target, bytes, settings.pathsFrom)) {
            return ValidationWriteFailed;
        }
        if (!settings.quiet) {
            // Each line as its file is written: a run that ends later still
            // names every answer it left.
            std::FILE* console = settings.console != nullptr ? settings.console : stdout;
            std::fprintf(console, "%s: answered in %s\n", echoed(request.path).c_str(),
                         echoed(target).c_str());
            std::fflush(console);
        }
    }
    return ValidationOk;
}

}  // namespace

int runValidationCommand(const ValidationSettings& settings) {
    command = settings.command == ValidationSettings::Command::Cavp   ? CavpCommand
              : settings.command == ValidationSettings::Command::Acvp ? AcvpCommand
                                                                      : RespondCommand;
    switch (settings.command) {
        case ValidationSettings::Command::Cavp: return writeCavpSet(settings);
        case ValidationSettings::Command::Acvp: return writeAcvpSet(settings);
        case ValidationSettings::Command::Respond: return respond(settings, builtinCipher());
        case ValidationSettings::Command::None: break;
    }
    return ValidationBadInput;
}

int respondWithCipher(const ValidationSettings& settings, const CipherImplementation& cipher) {
    command = RespondCommand;
    return respond(settings, cipher);
}

}  // namespace rijndael
