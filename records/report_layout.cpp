/*
 * Holds the layout of each report file as constant data and answers lookups on it. A ReportLayout
 * joins a ReportFile to its rule lengths, its section lines and an ordered list of record steps.
 * The steps mix printed lines with checks, so their order also fixes which lines precede a
 * failure. The layouts refer to static arrays and line objects through pointers and spans, so
 * those must live as long as the program.
 */
#include "records/report_layout.h"

#include <cstring>

namespace rijndael {

namespace {

// These are references, so the tables store the addresses of the line_layout objects themselves.
constexpr const LineLayout& IndexLine = line_layout::Index;
constexpr const LineLayout& KeyLine = line_layout::Key;
constexpr const LineLayout& IvLine = line_layout::Iv;
constexpr const LineLayout& PtLine = line_layout::Pt;
constexpr const LineLayout& CtLine = line_layout::Ct;

// Only steps built here carry a line; the lookups below skip a step whose pointer is null.
constexpr RecordStepLayout line(const LineLayout& l) {
    return {RecordStep::Line, &l};
}

// Variable key: a failed makeKey leaves nothing of its record; a failed
// cipherInit or encryption comes after the I and KEY lines are written (but
// not flushed); the decryption is checked once CT is in the file.
constexpr RecordStepLayout VariableKeySteps[] = {
    {RecordStep::KeyChecked},       line(IndexLine), line(KeyLine),
    {RecordStep::OperationChecked}, line(CtLine),    {RecordStep::DecryptionChecked},
};
// There is no check step because variableTextRecord examines no result.
constexpr RecordStepLayout VariableTextSteps[] = {line(IndexLine), line(PtLine), line(CtLine)};
// Tables: the table line is read after the I line is written, and its key
// text checked before the KEY line.
constexpr RecordStepLayout TablesSteps[] = {
    line(IndexLine), {RecordStep::TableRead}, {RecordStep::KeyChecked}, line(KeyLine), line(PtLine),
    line(CtLine),
};
constexpr RecordStepLayout EcbEncryptSteps[] = {
    line(IndexLine), line(KeyLine), {RecordStep::KeyChecked}, line(PtLine), {RecordStep::OperationChecked},
    line(CtLine),
};
constexpr RecordStepLayout EcbDecryptSteps[] = {
    line(IndexLine), line(KeyLine), {RecordStep::KeyChecked}, line(CtLine), {RecordStep::OperationChecked},
    line(PtLine),
};
// IV stands after the key check, with the data line, so a failed makeKey precedes both.
constexpr RecordStepLayout CbcEncryptSteps[] = {
    line(IndexLine), line(KeyLine), {RecordStep::KeyChecked},
    line(IvLine),    line(PtLine),  {RecordStep::OperationChecked},
    line(CtLine),
};
constexpr RecordStepLayout CbcDecryptSteps[] = {
    line(IndexLine), line(KeyLine), {RecordStep::KeyChecked},
    line(IvLine),    line(CtLine),  {RecordStep::OperationChecked},
    line(PtLine),
};

// All records of a section encrypt the same zero block, so PT is shown once at its head.
constexpr const LineLayout* VariableKeySection[] = {&PtLine};
constexpr const LineLayout* KeySection[] = {&KeyLine};

constexpr const char* EncryptionHeading = "Intermediate Ciphertext Values (Encryption)";
constexpr const char* DecryptionHeading = "Intermediate Ciphertext Values (Decryption)";
static_assert(std::string_view(EncryptionHeading).starts_with(IntermediateHeadingStart));
static_assert(std::string_view(DecryptionHeading).starts_with(IntermediateHeadingStart));
// The order matches the `half` argument of intermediateHalf. With Nr = 10 the first half runs PT,
// CT1 .. CT9, CT, and the second CT, PT1 .. PT9, PT.
constexpr IntermediateHalf IntermediateHalves[] = {
    {EncryptionHeading, "encryption", &PtLine, "CT", &CtLine},
    {DecryptionHeading, "decryption", &CtLine, "PT", &PtLine},
};

constexpr int TitleRule = 25;
constexpr int KnownAnswerSectionRule = 10;
constexpr int KnownAnswerClosingRule = 10;
constexpr int MonteCarloClosingRule = 11;

constexpr ReportLayout knownAnswer(const ReportFile& file, const char* preamble,
                                   std::span<const LineLayout* const> sectionLines,
                                   std::span<const RecordStepLayout> steps) {
    // Members are set by position, so this list must follow the member order of ReportLayout.
    return {&file,        preamble, TitleRule, KnownAnswerSectionRule, 2,
            sectionLines, steps,    {},        KnownAnswerClosingRule, "ECB",
            nullptr};
}

// ECB Monte Carlo sections open with a rule as long as the title's, CBC ones
// with the known-answer files' rule.
constexpr ReportLayout monteCarlo(const ReportFile& file, bool cbc, bool decrypting,
                                  std::span<const RecordStepLayout> steps) {
    return {&file,
            "",
            TitleRule,
            cbc ? KnownAnswerSectionRule : TitleRule,
            1,
            {},
            steps,
            {},
            MonteCarloClosingRule,
            cbc ? "CBC" : "ECB",
            decrypting ? "decrypt" : "encrypt"};
}

}  // namespace

// Entry i describes ReportFiles[i]. Entry 3 is written out because it has halves and no record
// steps, a shape neither helper builds.
const ReportLayout ReportLayouts[ReportFileCount] = {
    knownAnswer(ReportFiles[0], "", VariableKeySection, VariableKeySteps),
    knownAnswer(ReportFiles[1], "", KeySection, VariableTextSteps),
    knownAnswer(ReportFiles[2], TablesDescription, {}, TablesSteps),
    {&ReportFiles[3],
     "",
     TitleRule,
     KnownAnswerSectionRule,
     1,
     KeySection,
     {},
     IntermediateHalves,
     KnownAnswerClosingRule,
     "ECB",
     nullptr},
    monteCarlo(ReportFiles[4], false, false, EcbEncryptSteps),
    monteCarlo(ReportFiles[5], false, true, EcbDecryptSteps),
    monteCarlo(ReportFiles[6], true, false, CbcEncryptSteps),
    monteCarlo(ReportFiles[7], true, true, CbcDecryptSteps),
};

// The name comparison lets a copy of a ReportFile find its layout too. A name that matches nothing
// yields the first layout.
const ReportLayout& layoutOf(const ReportFile& file) {
    for (const ReportLayout& layout : ReportLayouts) {
        if (layout.file == &file || std::strcmp(layout.file->name, file.name) == 0) {
            return layout;
        }
    }
    return ReportLayouts[0];
}

// If several layouts share a kind, the earliest in the table is returned.
const ReportLayout& layoutOfKind(ReportKind kind) {
    for (const ReportLayout& layout : ReportLayouts) {
        if (layout.file->kind == kind) {
            return layout;
        }
    }
    return ReportLayouts[0];
}

// Record lines are searched before section lines, so the variable-key PT is found in the second
// loop. The halves are not searched; null means neither list shows the value, as for IV in the ECB
// layouts.
const LineLayout* lineShowing(const ReportLayout& layout, LineValue value) {
    for (const RecordStepLayout& step : layout.recordSteps) {
        if (step.line != nullptr && step.line->value == value) {
            return step.line;
        }
    }
    for (const LineLayout* line : layout.sectionLines) {
        if (line->value == value) {
            return line;
        }
    }
    return nullptr;
}

// Keeps the order of the steps; the result is empty for the intermediate-value layout.
std::vector<const LineLayout*> recordLines(const ReportLayout& layout) {
    std::vector<const LineLayout*> lines;
    for (const RecordStepLayout& step : layout.recordSteps) {
        if (step.line != nullptr) {
            lines.push_back(step.line);
        }
    }
    return lines;
}

int emptyLinesAfterKeySize(const ReportLayout& layout) {
    // Calling front() on recordLines needs at least one printed line among the steps, which each
    // step table above has.
    const LineLayout* first = !layout.sectionLines.empty()  ? layout.sectionLines.front()
                              : !layout.recordSteps.empty() ? recordLines(layout).front()
                                                            : nullptr;
    // The first line end only finishes the KEYSIZE line, hence the - 1: two line ends and a first
    // line with blankLineBefore give 2 - 1 + 1 = 2 empty lines.
    return layout.lineEndsAfterKeySize - 1 + (first != nullptr && first->blankLineBefore ? 1 : 0);
}

}  // namespace rijndael
