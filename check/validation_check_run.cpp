/*
 * Runs the check over the paths in stages that depend on each other. Files within the plain size
 * limit are read and sorted into prompts, JSON responses and response files; the larger ones wait
 * until the prompts have set how much may be read. Prompts are then indexed by vsId, response
 * files are checked on their own, and each JSON response is checked against its prompt. Two flags
 * gather the outcome along the way, one for input that could not be checked and one for findings,
 * and they decide the exit status at the end.
 */
#include "check/validation_check_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "check/finding_printer.h"
#include "check/report_files.h"
#include "check/validation_check.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/registry.h"
#include "messages/messages.h"
#include "text/escape.h"

namespace rijndael {

namespace {

// The size test must come first: for a text shorter than the suffix the subtraction would wrap
// round, and compare would throw for a position past the end.
bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail = suffix;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Only writes the message. The caller still has to return false or set `unchecked`, or the exit
// status will not show the failure.
void cannotCheck(const std::string& message) {
    sayError(CheckCommand, message);
}

// Prompts and response files are read up to 16 MiB, as reports are; a
// response answers its prompt's tests, an MCT test with 100 records, so it
// may be larger by that much: up to 256 times its prompt (a prompt of 1,000
// MCT tests of ECB with 128-bit keys, 158 KB, has a response of 20.8 MB,
// 131 times its size).
constexpr std::size_t MaxFileBytes = check::MaxReportBytes;
// The ratio takes effect only for prompts above 64 KiB, since 256 times 64 KiB is the 16 MiB that
// any file may have.
constexpr std::size_t ResponsePerPromptByte = 256;

// Failed has already been reported by readUpTo; Larger has not, because the caller may read the
// file again with a higher limit.
enum class Read : std::uint8_t { Whole, Larger, Failed };

// The whole file when it holds at most `limit` bytes; it is not read to its
// end when it holds more.
Read readUpTo(const std::string& path, std::size_t limit, std::string& bytes) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        cannotCheck(cannotRead(path, errno));
        return Read::Failed;
    }
    bytes.clear();
    // Cleared so that a value left by an earlier call is not reported as the cause of a read error
    // below.
    errno = 0;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        // Tested before appending, so `bytes` never grows past the limit. A file of exactly 16 MiB
        // fills the buffer 256 times, then a read of 0 bytes ends the loop and it counts as Whole.
        if (bytes.size() + got > limit) {
            return Read::Larger;
        }
        bytes.append(buffer, got);
        // A short count means the end of the file or an error; ferror after the loop tells which.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        // The C standard does not require fread to set errno, so EIO stands in when it is still 0.
        cannotCheck(cannotRead(path, errno != 0 ? errno : EIO));
        return Read::Failed;
    }
    return Read::Whole;
}

// Rounds up: exactly 16 MiB gives "16 MiB", one byte more gives "17 MiB".
std::string mebibytes(std::size_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

// The form of the command line's usage errors.
std::string usageLine(const std::string& what) {
    return std::string("rijndael-vectors: ") + what + " (see 'rijndael-vectors check --help')\n";
}

struct JsonFile {
    std::string path;
    acvp::VectorSet set;
    std::size_t size = 0;  // of the file, in bytes
    std::vector<acvp::Duplicate> duplicates;
};

}  // namespace

// One matching path decides for the whole call. A .json file that cannot be read counts as no
// match and its error is dropped here; the bytes read are not kept, so runValidationCheck reads
// the file again.
bool isValidationCheck(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::string bytes;
        std::string error;
        if (isValidationFile(path, "") ||
            (endsWith(path, ".json") && check::readReportFile(path, bytes, error) &&
             isValidationFile(path, bytes))) {
            return true;
        }
    }
    return false;
}

int runValidationCheck(const CheckSettings& settings) {
    bool unchecked = false;
    bool found = false;
    std::vector<JsonFile> prompts;
    std::vector<JsonFile> responses;
    struct ResponseFile {
        std::string path;
        cavp::ReadResult read;
    };
    std::vector<ResponseFile> files;
    const auto print = [&](const std::string& name, const check::FileFindings& findings) {
        const check::PrintedFile printed =
            check::printFindings(stdout, name, findings, settings.strict, settings.maxFindings);
        found = found || printed.findings > 0;
    };
    // Sorts one file that was read whole into its list. False means the reason has been reported
    // and the caller must set `unchecked`. JSON vector sets are recognised by content before the
    // file name is looked at.
    const auto take = [&](const std::string& path, const std::string& bytes) {
        if (validationFormatOfContent(bytes) == FileFormat::Acvp) {
            // A prompt's groups name their test type; a response's do not.
            const bool prompt = bytes.find("\"testType\"") != std::string::npos;
            const acvp::ReadResult read = prompt ? acvp::readPrompt(bytes) : acvp::readResponse(bytes);
            if (!read.ok) {
                cannotCheck(acvp::located(echoed(path), read));
                return false;
            }
            // Can only be true in the second reading pass, whose limit was derived from the
            // prompts already taken; a prompt arriving now had no part in it.
            if (prompt && bytes.size() > MaxFileBytes) {
                cannotCheck(echoed(path) + ": a prompt larger than " + mebibytes(MaxFileBytes) +
                            ": not read");
                return false;
            }
            (prompt ? prompts : responses).push_back({path, read.set, bytes.size(), read.duplicates});
            return true;
        }
        // Also reached only from the second pass: the allowance derived from prompts is for JSON
        // responses alone.
        if (bytes.size() > MaxFileBytes) {
            cannotCheck(echoed(path) + ": larger than " + mebibytes(MaxFileBytes) +
                        ", which only a JSON response may be: not read");
            return false;
        }
        if (endsWith(path, ".req")) {
            cannotCheck(echoed(path) + ": a request holds no results to check; check its answer (.rsp)");
            return false;
        }
        if (!endsWith(path, ".rsp")) {
            cannotCheck(echoed(path) +
                        ": neither a response file (.rsp) nor a JSON vector set; report files are "
                        "checked in a call of their own");
            return false;
        }
        cavp::ReadResult read = cavp::readFile(bytes);
        if (!read.ok) {
            cannotCheck(cavp::located(echoed(path), read.error));
            return false;
        }
        files.push_back({path, std::move(read)});
        return true;
    };
    // The prompts first: how large a response may be depends on them.
    std::vector<std::string> larger;
    for (const std::string& path : settings.paths) {
        std::string bytes;
        // Too large is not yet an error here, as the prompts that would allow it may come later
        // among the paths.
        const Read read = readUpTo(path, MaxFileBytes, bytes);
        if (read == Read::Larger) {
            larger.push_back(path);
        } else if (read == Read::Failed || !take(path, bytes)) {
            unchecked = true;
        }
    }
    std::size_t largestPrompt = 0;
    for (const JsonFile& prompt : prompts) {
        largestPrompt = std::max(largestPrompt, prompt.size);
    }
    // The response's own prompt is unknown until it is parsed, so the largest prompt sets the
    // bound. Without any prompt this is MaxFileBytes again, and every file set aside is refused.
    const std::size_t limit = std::max(MaxFileBytes, ResponsePerPromptByte * largestPrompt);
    for (const std::string& path : larger) {
        std::string bytes;
        const Read read = readUpTo(path, limit, bytes);
        if (read == Read::Larger) {
            cannotCheck(echoed(path) + ": larger than " + mebibytes(limit) +
                        ", the most a response to the prompts given may be: not read");
        }
        if (read != Read::Whole || !take(path, bytes)) {
            unchecked = true;
        }
    }
    // A response is checked against the one prompt of its vsId: with two, the
    // one not chosen would pass unanswered.
    std::map<std::int64_t, const JsonFile*> byId;
    for (const JsonFile& prompt : prompts) {
        // emplace keeps the earlier entry, so `it` names the first prompt in the message. The map
        // points into `prompts`, which must not grow from here on.
        const auto [it, first] = byId.emplace(prompt.set.vsId, &prompt);
        if (!first) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s",
                         usageLine(escapedText(it->second->path) + " and " + escapedText(prompt.path) +
                                   " are both prompts of vsId " + std::to_string(prompt.set.vsId) +
                                   "; give one prompt of each vsId")
                             .c_str());
            // Ends the run before any file has been checked, so no findings are printed.
            return 2;
        }
    }
    for (const ResponseFile& file : files) {
        print(file.path, check::checkResponseFile(file.read.file, file.read.notes));
    }
    std::map<std::int64_t, bool> answered;
    for (const JsonFile& response : responses) {
        const auto it = byId.find(response.set.vsId);
        if (it == byId.end()) {
            cannotCheck(echoed(response.path) + ": no prompt of vsId " + std::to_string(response.set.vsId) +
                        " given");
            unchecked = true;
            continue;
        }
        if (it->second->set.mode != response.set.mode) {
            cannotCheck(echoed(response.path) + ": the algorithm is not its prompt's (" +
                        echoed(it->second->path) + ")");
            unchecked = true;
            continue;
        }
        // Set before the size test, so a response refused for its size does not also have its
        // prompt reported as unanswered.
        answered[response.set.vsId] = true;
        // Narrows the earlier bound to this response's own prompt: with prompts of 1 MiB and 64
        // KiB, a 20 MiB response is read, but is refused if it answers the smaller one.
        const std::size_t due = std::max(MaxFileBytes, ResponsePerPromptByte * it->second->size);
        if (response.size > due) {
            cannotCheck(echoed(response.path) + ": larger than " + mebibytes(due) +
                        ", the most a response to " + echoed(it->second->path) + " may be: not checked");
            unchecked = true;
            continue;
        }
        check::FileFindings findings = check::checkVectorSetResponse(it->second->set, response.set);
        // Of a member given twice the first was checked; the second is no answer.
        std::vector<check::Finding> duplicates;
        for (const acvp::Duplicate& duplicate : response.duplicates) {
            duplicates.push_back({check::Location::atPath(duplicate.path), "", "",
                                  "is a duplicate member: only the first of its name is read", false});
        }
        findings.findings.insert(findings.findings.begin(), duplicates.begin(), duplicates.end());
        print(response.path, findings);
    }
    for (const JsonFile& prompt : prompts) {
        // Indexing adds false for a vsId not yet in the map, which reads as unanswered.
        if (!answered[prompt.set.vsId]) {
            cannotCheck(echoed(prompt.path) + ": no response of vsId " + std::to_string(prompt.set.vsId) +
                        " given");
            unchecked = true;
        }
    }
    std::fflush(stdout);
    // Unchecked input outranks findings, so a run that has both returns ExitBadInput although the
    // findings were printed.
    return unchecked ? ExitBadInput : found ? ExitFailed : ExitOk;
}

}  // namespace rijndael
