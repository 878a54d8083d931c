/*
 * Turns the result of checking one file into text and tallies it. printFindings merges findings
 * and notes, writes the entries through formatFinding, then reports how many findings were held
 * back and ends with a summary line. Both functions must get the same `strict`, since it decides
 * whether a layout entry is worded and counted as a note or as a finding.
 */
#include "check/finding_printer.h"

#include <vector>

#include "text/escape.h"

namespace rijndael::check {

namespace {

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string formatFinding(const std::string& fileName, const Finding& finding, bool strict) {
    std::string line = escapedText(fileName);
    if (!finding.where.isPath() && finding.where.line > 0) {
        // Two appends: GCC 12 warns falsely (-Wrestrict) on ":" + std::string.
        line += ':';
        line += std::to_string(finding.where.line);
    }
    line += ": ";
    if (finding.layout && !strict) {
        line += "note: ";
    }
    if (finding.where.isPath()) {
        // The path names the record and the value already.
        line += finding.where.path + " ";
    } else {
        if (!finding.context.empty()) {
            line += finding.context + ": ";
        }
        if (!finding.subject.empty()) {
            line += finding.subject + " ";
        }
    }
    return line + finding.text;
}

PrintedFile printFindings(std::FILE* out, const std::string& fileName, const FileFindings& found, bool strict,
                          int maxFindings) {
    // Both lists are in file order; merge them.
    std::vector<const Finding*> all;
    all.reserve(found.findings.size() + found.notes.size());
    std::size_t f = 0;
    std::size_t n = 0;
    while (f < found.findings.size() || n < found.notes.size()) {
        // The bounds tests come first so that neither list is indexed past its end. On equal lines
        // the finding goes first: findings at 3 and 9 with a note at 3 give finding 3, note 3,
        // finding 9.
        const bool takeNote =
            n < found.notes.size() &&
            (f == found.findings.size() || found.notes[n].where.line < found.findings[f].where.line);
        all.push_back(takeNote ? &found.notes[n++] : &found.findings[f++]);
    }

    PrintedFile printed;
    std::size_t shown = 0;
    // A negative maximum becomes 0; cast directly it would wrap to a huge limit.
    const std::size_t limit = maxFindings < 0 ? 0 : static_cast<std::size_t>(maxFindings);
    for (const Finding* finding : all) {
        const bool isNote = finding->layout && !strict;
        if (isNote) {
            ++printed.notes;
        } else {
            ++printed.findings;
            // Counted before this test, so the returned total includes findings not shown. The
            // loop goes on because later notes are still written: with limit 2 and 5 findings,
            // `rest` is 3.
            if (shown == limit) {
                continue;
            }
            ++shown;
        }
        std::fprintf(out, "%s\n", formatFinding(fileName, *finding, strict).c_str());
    }
    if (printed.findings > shown) {
        const std::size_t rest = printed.findings - shown;
        std::fprintf(out, "%s: %zu more finding%s\n", escapedText(fileName).c_str(), rest,
                     rest == 1 ? "" : "s");
    }
    std::string summary =
        escapedText(fileName) + ": " + (printed.findings == 0 ? "ok" : plural(printed.findings, "finding"));
    if (printed.notes > 0) {
        summary += ", " + plural(printed.notes, "note");
    }
    if (!found.checkedAs.empty()) {
        summary += " (checked as " + found.checkedAs + ")";
    }
    std::fprintf(out, "%s\n", summary.c_str());
    return printed;
}

}  // namespace rijndael::check
