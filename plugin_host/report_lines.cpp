// Counted on the text pieces the writer writes (formats/text), with values
// of the right length: no line of a report holds a line end in a value.
#include "plugin_host/report_lines.h"

#include <algorithm>
#include <string>

#include "formats/text/text_layout.h"
#include "records/known_answer_records.h"

namespace rijndael::plugin {

namespace {

int linesIn(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A LineLayout is one printed line, plus the blank line it may ask for ahead of it.
int lineLines(const LineLayout& line) {
    return 1 + (line.blankLineBefore ? 1 : 0);
}

// Steps that print no line add nothing, so this is the fixed height of every record in the file.
int linesOfRecord(const ReportLayout& layout) {
    int lines = 0;
    for (const RecordStepLayout& step : layout.recordSteps) {
        if (step.step == RecordStep::Line && step.line != nullptr) lines += lineLines(*step.line);
    }
    return lines;
}

int openingLines(const ReportLayout& layout) {
    int lines = 0;
    for (const LineLayout* line : layout.sectionLines) lines += lineLines(*line);
    return lines;
}

// The lines of the intermediate-value halves of a section.
int halvesLines(std::int32_t keyLen, std::int32_t blockLen) {
    // Zero rounds means that the pair has no halves to count.
    const int Nr = intermediateRounds(keyLen, blockLen);
    if (Nr == 0) return 0;
    int lines = 0;
    for (const IntermediateHalf& half : ReportLayouts[3].halves) {
        // Only the first and last lines can bring a blank line; the Nr - 1 between them take one
        // line each. Ten rounds give nine such lines.
        lines += linesIn(headingText(half)) + lineLines(*half.first) + (Nr - 1) + lineLines(*half.last);
    }
    return lines;
}

// The lines of the report before the keyLen section's header.
int linesBeforeSection(const ReportLayout& layout, std::int32_t blockLen, std::int32_t keyLen) {
    int lines = linesIn(titleText(layout, layout.file->name));
    // Sections follow the order of KeyLengths, so the sum stops at the wanted one. A layout with
    // halves is counted by them, because sectionRecords gives 0 for it.
    for (const std::int32_t k : KeyLengths) {
        if (k == keyLen) break;
        lines += linesIn(sectionHeaderText(layout, k)) + openingLines(layout) +
                 (layout.halves.empty() ? sectionRecords(layout, k, blockLen) * linesOfRecord(layout)
                                        : halvesLines(k, blockLen));
    }
    return lines;
}

}  // namespace

int sectionRecords(const ReportLayout& layout, std::int32_t keyLen, std::int32_t blockLen) {
    switch (layout.file->kind) {
        case ReportKind::VariableKey: return keyLen;
        case ReportKind::VariableText: return blockLen;
        case ReportKind::Tables: return KnownAnswerTableRecords;
        case ReportKind::IntermediateValue: return 0;
        case ReportKind::EcbMonteCarlo:
        case ReportKind::CbcMonteCarlo: return MonteCarloRecords;
    }
    return 0;
}

// Gives a line number counted from 1. Monte Carlo records are numbered from 0 and the others from
// 1, so record 0 of the former and record 1 of the latter both have no records before them.
int recordLine(const ReportLayout& layout, std::int32_t blockLen, std::int32_t keyLen, int index) {
    const bool fromZero =
        layout.file->kind == ReportKind::EcbMonteCarlo || layout.file->kind == ReportKind::CbcMonteCarlo;
    const int before = linesBeforeSection(layout, blockLen, keyLen) +
                       linesIn(sectionHeaderText(layout, keyLen)) + openingLines(layout) +
                       (index - (fromZero ? 0 : 1)) * linesOfRecord(layout);
    for (const RecordStepLayout& step : layout.recordSteps) {
        if (step.step == RecordStep::Line && step.line != nullptr) {
            // `before` counts the lines above the record, so its first text line is one further,
            // or two when a blank line opens it.
            return before + (step.line->blankLineBefore ? 1 : 0) + 1;
        }
    }
    return before + 1;
}

// `position` 0 is the half's first line, 1 to Nr - 1 are the rounds between, and Nr or more is the
// last line. `half` must be a valid index into the layout's halves.
int intermediateLine(std::int32_t blockLen, std::int32_t keyLen, int half, int position) {
    const ReportLayout& layout = ReportLayouts[3];
    const int Nr = intermediateRounds(keyLen, blockLen);
    int line = linesBeforeSection(layout, blockLen, keyLen) + linesIn(sectionHeaderText(layout, keyLen)) +
               openingLines(layout);
    for (int h = 0; h < half; ++h) {
        const IntermediateHalf& earlier = layout.halves[static_cast<std::size_t>(h)];
        line +=
            linesIn(headingText(earlier)) + lineLines(*earlier.first) + (Nr - 1) + lineLines(*earlier.last);
    }
    const IntermediateHalf& shown = layout.halves[static_cast<std::size_t>(half)];
    line += linesIn(headingText(shown));
    if (position == 0) return line + lineLines(*shown.first);
    // From here `line` is the number of the half's first text line. With Nr = 10, position 9 lies
    // nine lines below it, and the last line follows that, after its blank line if it has one.
    line += lineLines(*shown.first);
    if (position < Nr) return line + position;
    return line + (Nr - 1) + lineLines(*shown.last);
}

}  // namespace rijndael::plugin
