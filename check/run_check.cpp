/*
 * Runs the check over the given paths and turns the outcome into an exit code. runCheck first
 * resolves every path, so that the number of files is known, then hands the entries one by one to
 * a CheckRun. That object reads, checks and prints each file, and holds a parsed report back until
 * the same report turns up in another format, when the two are compared. Its reporting methods
 * return false once standard output fails, and this ends both loops in runCheck.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "check/run_check.h"

#include "check/finding_printer.h"
#include "check/progress_line.h"
#include "check/report_checker.h"
#include "check/report_comparison.h"
#include "check/report_files.h"
#include "formats/registry.h"
#include "formats/report_reader.h"
#include "messages/messages.h"
#include "text/escape.h"

namespace rijndael {

namespace {

// The forms of one report in the known formats share this key: the path
// without the extension of its format ("set/ecb_vk"). Empty for other names.
std::string formsKey(const std::string& name) {
    // Works on the text of the path alone, without asking the file system: "set/./ecb_vk.json" and
    // "set/ecb_vk.txt" both give "set/ecb_vk", but a symbolic link is not resolved.
    for (const FormatEntry& entry : reportFormats()) {
        if (name.ends_with(entry.extension)) {
            return std::filesystem::path(name).lexically_normal().replace_extension().string();
        }
    }
    return {};
}

// A report read and checked, kept until another form of it comes.
struct OneForm {
    std::string name;
    FileFormat format = FileFormat::Text;
    check::ReportDocument doc;
};

// The state of one run. It keeps references to the settings and the cipher, so both must outlive
// it.
class CheckRun {
public:
    CheckRun(const CheckSettings& settings, const CipherImplementation& cipher, std::size_t files)
        : settings_(settings),
          cipher_(cipher),
          files_(files),
          progress_(stderr, !settings.quiet && ::isatty(STDERR_FILENO) == 1) {}

    // Each returns false when standard output cannot be written: the run
    // then stops, since its results are lost.
    bool formatsFound(const std::string& directory, const std::vector<std::size_t>& filesPerFormat);
    bool missingReports(const std::string& directory, const std::vector<std::string>& names);
    bool file(const std::string& name);
    bool cannotCheck(const std::string& where, const std::string& why);

    // A file that could not be checked outranks a finding: with both flags set the result is
    // ExitBadInput.
    int exitCode() const { return unchecked_ ? ExitBadInput : found_ ? ExitFailed : ExitOk; }

private:
    bool flushResults();

    const CheckSettings& settings_;
    const CipherImplementation& cipher_;
    const std::size_t files_;
    std::size_t started_ = 0;
    check::ProgressLine progress_;
    // Holds at most one report for a key; one whose other form never comes stays here until the
    // run ends, without a finding.
    std::map<std::string, OneForm> waiting_;  // by formsKey
    bool unchecked_ = false;
    bool found_ = false;
};

// Written and flushed at once, so that the results of the files checked so
// far stand even when a later file never ends (a FIFO without a writer).
bool CheckRun::flushResults() {
    // The error flag of the stream stays set after an earlier failed write, even if this flush has
    // nothing left to write, so both are tested.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    // Saved before the progress line is cleared, which may itself change errno.
    const int error = errno;
    progress_.clear();
    sayError(CheckCommand, "cannot write the results on standard output: " + failedCall(error));
    unchecked_ = true;
    return false;
}

// One line on standard error, after what is already on standard output.
bool CheckRun::cannotCheck(const std::string& where, const std::string& why) {
    unchecked_ = true;
    // Standard output is flushed before the message goes to standard error, so the two keep their
    // order when they share a terminal.
    if (!flushResults()) {
        return false;
    }
    sayError(CheckCommand, echoed(where) + ": " + why);
    return true;
}

// "set: found 8 text reports and 8 JSON reports": the formats a directory
// holds, before its files are checked.
bool CheckRun::formatsFound(const std::string& directory, const std::vector<std::size_t>& filesPerFormat) {
    std::vector<std::string> parts;
    // `f` indexes reportFormats() too, so the counts must be in the registry's order.
    for (std::size_t f = 0; f < filesPerFormat.size(); ++f) {
        const std::size_t files = filesPerFormat[f];
        if (files > 0) {
            parts.push_back(std::to_string(files) + " " + reportFormats()[f].name +
                            (files == 1 ? " report" : " reports"));
        }
    }
    if (parts.empty()) {
        return true;
    }
    std::string text = directory + ": found ";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // Three parts are joined as "a, b and c", two as "a and b".
        text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    }
    std::fprintf(stdout, "%s\n", escapedText(text).c_str());
    return flushResults();
}

bool CheckRun::missingReports(const std::string& directory, const std::vector<std::string>& names) {
    std::string text = std::to_string(names.size()) + " of the eight reports are not there:";
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += (k == 0 ? " " : ", ") + names[k];
    }
    const check::Finding finding{check::Location{}, {}, {}, text, true};
    std::fprintf(stdout, "%s\n", check::formatFinding(directory, finding, settings_.strict).c_str());
    // The gap affects the exit code only under `strict`; otherwise it is printed and the run can
    // still end with ExitOk.
    found_ = found_ || settings_.strict;
    return flushResults();
}

bool CheckRun::file(const std::string& name) {
    // Counts the files whose reading is tried, matching the total runCheck takes from entries
    // without a whyNotRead.
    progress_.show(name, ++started_, files_);
    std::string bytes;
    std::string error;
    if (!check::readReportFile(name, bytes, error)) {
        progress_.clear();
        return cannotCheck(name, error);
    }
    const FileFormat format = formatOfFile(name, bytes);
    check::ReportDocument doc = readReport(format, bytes, name);
    bytes = {};
    if (!doc.whyNotAReport.empty()) {
        progress_.clear();
        const std::size_t line = doc.notAReportAt.line;
        return cannotCheck(line > 0 ? name + ":" + std::to_string(line) : name, doc.whyNotAReport);
    }
    check::FileFindings findings = check::checkReport(doc, settings_.jobs, cipher_);

    const std::string key = formsKey(name);
    if (!key.empty()) {
        const auto other = waiting_.find(key);
        // The same file given twice has the same key and the same format. That is no pair: the
        // later reading replaces the waiting one.
        if (other != waiting_.end() && other->second.format != format) {
            const std::vector<check::Finding> differences =
                check::compareWithOtherForm(doc, other->second.doc, other->second.name);
            findings.findings.insert(findings.findings.end(), differences.begin(), differences.end());
            // The difference is located in `doc`, the later of the two files, and was appended at
            // the end; sorting moves it to its line.
            check::inFileOrder(findings.findings);
            // Erasing the partner frees its document and lets a further file with this key start a
            // new pair.
            waiting_.erase(other);
        } else {
            // `doc` is moved away here, so nothing below may use it; its findings were computed
            // above.
            waiting_.insert_or_assign(key, OneForm{name, format, std::move(doc)});
        }
    }
    progress_.clear();
    const check::PrintedFile printed =
        check::printFindings(stdout, name, findings, settings_.strict, settings_.maxFindings);
    found_ = found_ || printed.findings > 0;
    return flushResults();
}

}  // namespace

int runCheck(const CheckSettings& settings, const CipherImplementation& cipher) {
    if (settings.paths.empty()) {
        sayError(CheckCommand, "no report file or directory given");
        return ExitBadInput;
    }
    std::vector<check::PathFiles> scans;
    std::size_t files = 0;
    for (const std::string& path : settings.paths) {
        scans.push_back(check::filesOfPath(path));
        for (const check::PathEntry& entry : scans.back().entries) {
            files += entry.whyNotRead.empty() ? 1 : 0;
        }
    }
    CheckRun run(settings, cipher, files);
    for (std::size_t p = 0; p < scans.size(); ++p) {
        const check::PathFiles& scan = scans[p];
        bool written = true;
        if (!scan.error.empty()) {
            written = run.cannotCheck(settings.paths[p], scan.error);
        }
        // For a directory without any report the counts are there but all zero, and formatsFound
        // prints nothing after the error.
        if (written && !scan.filesPerFormat.empty()) {
            written = run.formatsFound(settings.paths[p], scan.filesPerFormat);
        }
        if (written && !scan.missing.empty()) {
            written = run.missingReports(settings.paths[p], scan.missing);
        }
        for (std::size_t k = 0; written && k < scan.entries.size(); ++k) {
            const check::PathEntry& entry = scan.entries[k];
            written = entry.whyNotRead.empty() ? run.file(entry.path)
                                               : run.cannotCheck(entry.path, entry.whyNotRead);
        }
        // Leaves the remaining paths alone as well. flushResults has set unchecked_ by then, so
        // the exit code is ExitBadInput.
        if (!written) {
            break;
        }
    }
    return run.exitCode();
}

}  // namespace rijndael
