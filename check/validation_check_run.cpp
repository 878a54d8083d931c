#include "check/validation_check_run.h"

#include <cstdio>
#include <map>

#include "check/finding_printer.h"
#include "check/report_files.h"
#include "check/validation_check.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/registry.h"
#include "messages/messages.h"

namespace rijndael {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail = suffix;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void cannotCheck(const std::string& message) {
    sayError(CheckCommand, message);
}

bool readWhole(const std::string& path, std::string& bytes) {
    std::string error;
    if (!check::readReportFile(path, bytes, error)) {
        cannotCheck(echoed(path) + ": " + error);
        return false;
    }
    return true;
}

struct JsonFile {
    std::string path;
    acvp::VectorSet set;
};

}  // namespace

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
    const auto print = [&](const std::string& name, const check::FileFindings& findings) {
        const check::PrintedFile printed =
            check::printFindings(stdout, name, findings, settings.strict, settings.maxFindings);
        found = found || printed.findings > 0;
    };
    for (const std::string& path : settings.paths) {
        std::string bytes;
        if (!readWhole(path, bytes)) {
            unchecked = true;
            continue;
        }
        if (validationFormatOfContent(bytes) == FileFormat::Acvp) {
            // A prompt's groups name their test type; a response's do not.
            const bool prompt = bytes.find("\"testType\"") != std::string::npos;
            const acvp::ReadResult read = prompt ? acvp::readPrompt(bytes) : acvp::readResponse(bytes);
            if (!read.ok) {
                cannotCheck(acvp::located(echoed(path), read));
                unchecked = true;
                continue;
            }
            (prompt ? prompts : responses).push_back({path, read.set});
            continue;
        }
        if (endsWith(path, ".req")) {
            cannotCheck(echoed(path) + ": a request holds no results to check; check its answer (.rsp)");
            unchecked = true;
            continue;
        }
        if (!endsWith(path, ".rsp")) {
            cannotCheck(echoed(path) +
                        ": neither a response file (.rsp) nor a JSON vector set; report files are "
                        "checked in a call of their own");
            unchecked = true;
            continue;
        }
        const cavp::ReadResult read = cavp::readFile(bytes);
        if (!read.ok) {
            cannotCheck(cavp::located(echoed(path), read.error));
            unchecked = true;
            continue;
        }
        print(path, check::checkResponseFile(read.file, read.notes));
    }
    std::map<std::int64_t, const JsonFile*> byId;
    for (const JsonFile& prompt : prompts) {
        byId[prompt.set.vsId] = &prompt;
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
        answered[response.set.vsId] = true;
        print(response.path, check::checkVectorSetResponse(it->second->set, response.set));
    }
    for (const JsonFile& prompt : prompts) {
        if (!answered[prompt.set.vsId]) {
            cannotCheck(echoed(prompt.path) + ": no response of vsId " + std::to_string(prompt.set.vsId) +
                        " given");
            unchecked = true;
        }
    }
    std::fflush(stdout);
    return unchecked ? ExitBadInput : found ? ExitFailed : ExitOk;
}

}  // namespace rijndael
