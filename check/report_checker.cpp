#include "check/report_checker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/file_check.h"
#include "check/kind_checks.h"
#include "check/printable_text.h"
#include "records/report_set.h"

namespace rijndael::check {

namespace {

bool isHexText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

void countBlockLine(const Value& value, std::size_t (&counts)[3]) {
    if (value.name == "KEY" || !isHexText(value.text)) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (value.text.size() == static_cast<std::size_t>(KeyLengths[k] / 4)) {
            ++counts[k];
        }
    }
}

int keyIndex(long keyLen) {
    for (int k = 0; k < 3; ++k) {
        if (keyLen == KeyLengths[k]) {
            return k;
        }
    }
    return -1;
}

}  // namespace

void inFileOrder(std::vector<Finding>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Finding& a, const Finding& b) { return a.where.line < b.where.line; });
}

std::int32_t blockLengthOf(const ReportDocument& doc) {
    std::size_t counts[3] = {};
    for (const Section& section : doc.sections) {
        for (const Value& value : section.values) {
            countBlockLine(value, counts);
        }
        for (const Record& record : section.records) {
            for (const Value& value : record.values) {
                countBlockLine(value, counts);
            }
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return KeyLengths[best];
}

FileFindings checkReport(const ReportDocument& doc, unsigned jobs) {
    FileCheck check(doc, blockLengthOf(doc), jobs);
    check.out.checkedAs = doc.checkedAs;

    // One section per key length, in the file's order; others are reported
    // and left out.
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
                          "KEYSIZE=" + printableText(section.keyLenText) +
                              " is no key length of a report (128, 192 or 256): its section is not checked");
            continue;
        }
        if (seen[k]) {
            check.finding(section.where, {},
                          "a second section KEYSIZE=" + std::to_string(section.keyLen) + ": it is not checked");
            continue;
        }
        if (section.keyLen < lastKeyLen && !notedOrder) {
            // Another order is layout: every section is still checked.
            notedOrder = true;
            check.note(section.where, "section KEYSIZE=" + std::to_string(section.keyLen) + " after KEYSIZE=" +
                                          std::to_string(lastKeyLen) + ", expected in the order 128, 192, 256");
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
        check.finding(where, {}, "section KEYSIZE=" + std::to_string(KeyLengths[k]) + " is missing");
    }

    switch (doc.file->kind) {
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
        case ReportKind::CbcMonteCarlo:
            checkMonteCarloSections(check, sections);
            break;
    }

    if (check.cut) {
        if (check.truncated || doc.sections.empty()) {
            check.finding(doc.end, {},
                          "the file is cut short after " +
                              (check.lastComplete.empty() ? std::string("its title") : check.lastComplete));
        } else {
            check.note(doc.end, doc.shortClosingRule.empty() ? std::string("no closing rule of '=' at the end")
                                                             : doc.shortClosingRule);
        }
    }

    FileFindings result = std::move(check.out);
    result.findings.insert(result.findings.begin(), doc.findings.begin(), doc.findings.end());
    result.notes.insert(result.notes.begin(), doc.notes.begin(), doc.notes.end());
    inFileOrder(result.findings);
    inFileOrder(result.notes);
    return result;
}

}  // namespace rijndael::check
