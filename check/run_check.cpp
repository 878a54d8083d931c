#include <cstdio>
#include <string>
#include <vector>

#include "check/check_settings.h"
#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "check/report_files.h"
#include "check/report_parser.h"
#include "check/json_document_reader.h"

namespace rijndael {

namespace {

// A file that cannot be checked: one line on standard error, after what is
// already on standard output.
void cannotCheck(const std::string& where, const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail = suffix;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int runCheck(const CheckSettings& settings) {
    bool unchecked = false;
    bool found = false;
    if (settings.paths.empty()) {
        cannotCheck("check", "no report file or directory given");
        return 2;
    }
    for (const std::string& path : settings.paths) {
        std::string error;
        const std::vector<std::string> files = check::filesOfPath(path, error);
        if (files.empty()) {
            cannotCheck(path, error);
            unchecked = true;
        }
        for (const std::string& name : files) {
            std::string bytes;
            if (!check::readReportFile(name, bytes, error)) {
                cannotCheck(name, error);
                unchecked = true;
                continue;
            }
            const check::ReportDocument doc =
                endsWith(name, ".json") ? check::readJsonReport(bytes, name) : check::parseReport(bytes, name);
            if (!doc.whyNotAReport.empty()) {
                const std::size_t line = doc.notAReportAt.line;
                cannotCheck(line > 0 ? name + ":" + std::to_string(line) : name, doc.whyNotAReport);
                unchecked = true;
                continue;
            }
            const check::FileFindings findings = check::checkReport(doc, settings.jobs);
            const check::PrintedFile printed =
                check::printFindings(stdout, name, findings, settings.strict, settings.maxFindings);
            found = found || printed.findings > 0;
        }
    }
    std::fflush(stdout);
    return unchecked ? 2 : found ? 1 : 0;
}

}  // namespace rijndael
