/*
 * Infers a report's block length by a vote: the values of sections and records are tallied by
 * digit count, and the largest tally decides.
 */
#include "records/read_report.h"

#include "records/report_layout.h"
#include "text/hex.h"

namespace rijndael::read {

namespace {

void countBlockValue(const Value& value, std::size_t (&counts)[3]) {
    // A KEY text has the key's length, so counting it would skew the vote.
    if (value.name == line_layout::Key.name || !isHexText(value.text)) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (value.text.size() == static_cast<std::size_t>(KeyLengths[k] / 4)) {
            ++counts[k];
        }
    }
}

}  // namespace

std::int32_t blockLengthShown(const std::vector<Section>& sections) {
    std::size_t counts[3] = {};
    for (const Section& section : sections) {
        for (const Value& value : section.values) {
            countBlockValue(value, counts);
        }
        for (const Record& record : section.records) {
            for (const Value& value : record.values) {
                countBlockValue(value, counts);
            }
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        // The comparison is strict, so a tie keeps the earlier entry: counts 2, 2, 0 leave best at
        // 0.
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return counts[best] > 0 ? KeyLengths[best] : 0;
}

}  // namespace rijndael::read
