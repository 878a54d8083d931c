#include "check/report_checker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/file_check.h"
#include "check/kind_checks.h"
#include "records/report_set.h"
#include "text/escape.h"

namespace rijndael::check {

namespace {

int keyIndex(long keyLen) {
    for (int k = 0; k < 3; ++k) {
        if (keyLen == KeyLengths[k]) {
            return k;
        }
    }
    return -1;
}

// One section per key length, in the file's order; others are reported and
// left out. Key lengths that have no section are reported missing, or, past
// the last section of a cut file, make it truncated.
std::vector<SectionToCheck> sectionsToCheck(FileCheck& check) {
    const ReportDocument& doc = check.doc;
    std::vector<SectionToCheck> sections;
    bool seen[3] = {};
    long lastKeyLen = 0;  // the longest key of the sections so far
    bool notedOrder = false;
    for (std::size_t s = 0; s < doc.sections.size(); ++s) {
        const Section& section = doc.sections[s];
        const bool last = s + 1 == doc.sections.size();
        const int k = keyIndex(section.keyLen);
        if (section.keyLen < 0 && section.keyLenText.empty() && !section.records.empty() && s == 0) {
            continue;  // records before any KEYSIZE line: reported by the reading
        }
        if (k < 0) {
            check.finding(section.where, {},
                          keySizeLine(escapedValue(section.keyLenText)) +
                              " is no key length of a report (128, 192 or 256): its section is not checked");
            continue;
        }
        if (seen[k]) {
            check.finding(section.where, {},
                          "a second section " + recordContext(section.keyLen, -1) + ": it is not checked");
            continue;
        }
        if (section.keyLen < lastKeyLen && !notedOrder) {
            // Another order is layout: every section is still checked.
            notedOrder = true;
            check.note(section.where, "section " + recordContext(section.keyLen, -1) + " after " +
                                          recordContext(lastKeyLen, -1) +
                                          ", expected in the order 128, 192, 256");
        }
        seen[k] = true;
        lastKeyLen = std::max(lastKeyLen, section.keyLen);
        sections.push_back({&section, KeyLengths[k], last});
    }
    for (int k = 0; k < 3; ++k) {
        if (seen[k]) {
            continue;
        }
        if (check.cut && KeyLengths[k] > lastKeyLen) {
            check.truncated = true;
            continue;
        }
        // Reported where it should begin: at the next section, or at the end.
        Location where = doc.end;
        for (const Section& section : doc.sections) {
            if (section.keyLen > KeyLengths[k]) {
                where = section.where;
                break;
            }
        }
        check.finding(where, {}, "section " + recordContext(KeyLengths[k], -1) + " is missing");
    }
    return sections;
}

void checkSections(FileCheck& check, const std::vector<SectionToCheck>& sections) {
    switch (check.doc.file->kind) {
        case ReportKind::VariableKey:
            for (const SectionToCheck& s : sections) checkVariableKeySection(check, s);
            break;
        case ReportKind::VariableText:
            for (const SectionToCheck& s : sections) checkVariableTextSection(check, s);
            break;
        case ReportKind::Tables:
            for (const SectionToCheck& s : sections) checkTablesSection(check, s);
            break;
        case ReportKind::IntermediateValue:
            for (const SectionToCheck& s : sections) checkIntermediateSection(check, s);
            break;
        case ReportKind::EcbMonteCarlo:
        case ReportKind::CbcMonteCarlo: checkMonteCarloSections(check, sections); break;
    }
}

// A file without its closing rule: cut short, when something it should hold
// is missing at its end, or else only without the rule.
void checkEnd(FileCheck& check) {
    const ReportDocument& doc = check.doc;
    if (!check.cut) {
        return;
    }
    if (check.truncated || doc.sections.empty()) {
        check.finding(doc.end, {},
                      "the file is cut short after " +
                          (check.lastComplete.empty() ? std::string("its title") : check.lastComplete));
    } else {
        check.note(doc.end, doc.shortClosingRule.empty() ? std::string("no closing rule of '=' at the end")
                                                         : doc.shortClosingRule);
    }
}

}  // namespace

void inFileOrder(std::vector<Finding>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Finding& a, const Finding& b) { return a.where.line < b.where.line; });
}

std::int32_t blockLengthOf(const ReportDocument& doc) {
    const std::int32_t shown = read::blockLengthShown(doc.sections);
    return shown == 0 ? KeyLengths[0] : shown;
}

FileFindings checkReport(const ReportDocument& doc, unsigned jobs, const CipherImplementation& cipher) {
    FileCheck check(doc, blockLengthOf(doc), jobs, cipher);
    check.out.checkedAs = doc.checkedAs;
    checkSections(check, sectionsToCheck(check));
    checkEnd(check);

    FileFindings result = std::move(check.out);
    result.findings.insert(result.findings.begin(), doc.findings.begin(), doc.findings.end());
    result.notes.insert(result.notes.begin(), doc.notes.begin(), doc.notes.end());
    inFileOrder(result.findings);
    inFileOrder(result.notes);
    return result;
}

}  // namespace rijndael::check
