/*
 * Turns a finished diagnosis into console lines in two forms that share the title and the closing
 * reason. diagnosisLines lists the faults alone, while componentTableLines walks the rows and
 * shows matching components too. Both add the reason from unnamed() only for the outcomes
 * Unexplained and Failed, after whatever faults are already listed.
 */
#include "plugin_host/diagnosis_lines.h"

#include <algorithm>

namespace rijndael::plugin {

namespace {

using diagnosis::Diagnosis;

std::string title(const Diagnosis& d) {
    return "diagnosis of " + std::to_string(d.keyLen) + "-bit keys and " + std::to_string(d.blockLen) +
           "-bit blocks (" + std::to_string(d.queries) + " blocks probed):";
}

// Why nothing is named, when nothing is.
std::string unnamed(const Diagnosis& d) {
    if (d.outcome == Diagnosis::Outcome::Unexplained)
        return std::string(diagnosis::NoHypothesis) + ": " + d.note;
    return "not diagnosed: " + d.note;
}

}  // namespace

std::vector<std::string> diagnosisLines(const Diagnosis& d) {
    std::vector<std::string> lines{title(d)};
    for (const std::string& fault : d.faults()) lines.push_back("  " + fault);
    if (d.outcome == Diagnosis::Outcome::Standard)
        lines.push_back("  every component probed is as the standard");
    if (d.outcome == Diagnosis::Outcome::Unexplained || d.outcome == Diagnosis::Outcome::Failed) {
        lines.push_back("  " + unnamed(d));
    }
    return lines;
}

std::vector<std::string> componentTableLines(const Diagnosis& d) {
    std::vector<std::string> lines{title(d)};
    std::size_t width = 0;
    for (const diagnosis::ComponentRow& row : d.rows) width = std::max(width, row.component.size());
    // Two spaces separate the longest name from the text: with "SubWord of 256-bit keys", 23
    // characters, the column is 25 wide.
    width += 2;
    for (const diagnosis::ComponentRow& row : d.rows) {
        std::string name = row.component;
        name.resize(width, ' ');
        if (row.faults.empty()) {
            lines.push_back("  " + name + diagnosis::AsTheStandard);
            continue;
        }
        for (std::size_t k = 0; k < row.faults.size(); ++k) {
            // Later faults get blanks of the same width in place of the name, so they line up
            // under the first.
            lines.push_back("  " + (k == 0 ? name : std::string(width, ' ')) + row.faults[k]);
        }
    }
    if (d.outcome == Diagnosis::Outcome::Unexplained || d.outcome == Diagnosis::Outcome::Failed) {
        lines.push_back("  " + unnamed(d));
    }
    return lines;
}

}  // namespace rijndael::plugin
