/*
 * Each function builds one piece of a report as a string and keeps no state, so the order of the
 * pieces is the caller's. Pieces set apart by an empty line begin with a line end of their own,
 * which counts on the text before them having ended its line. The text reader compares titles with
 * titleText, so a change there also changes what it expects.
 */
#include "formats/text/text_layout.h"

#include "text/hex.h"

namespace rijndael {

namespace {

constexpr std::string_view LineEnd = "\r\n";

const std::uint8_t* blockShown(const LineLayout& line, const RecordValues& values) {
    switch (line.value) {
        case LineValue::Iv: return values.iv;
        case LineValue::Pt: return values.pt;
        case LineValue::Ct: return values.ct;
        case LineValue::Index:
        case LineValue::Key: break;
    }
    return nullptr;
}

}  // namespace

std::string titleText(const ReportLayout& layout, const char* fileName) {
    const ReportFile& file = *layout.file;
    std::string text = layout.preamble;
    // With an empty preamble this still stands, so the text then opens with an empty line.
    text += LineEnd;
    text += equalsRule(layout.titleRuleLength);
    text += "\r\n\r\n";
    text += FileNameLinePrefix;
    text += fileName;
    text += "\"\r\n\r\n";
    text += file.modeLine;
    text += LineEnd;
    text += file.testLine;
    text += "\r\n\r\n";
    text += AlgorithmLine;
    text += LineEnd;
    text += SubmitterLinePrefix;
    text += Submitter;
    text += LineEnd;
    return text;
}

std::string sectionHeaderText(const ReportLayout& layout, std::int32_t keyLen) {
    std::string text(LineEnd);
    text += equalsRule(layout.sectionRuleLength);
    text += "\r\n\r\n";
    text += KeySizeName;
    text += '=';
    text += std::to_string(keyLen);
    // The first line end closes the KEYSIZE line and each further one adds an empty line: 2 leave
    // one.
    for (int k = 0; k < layout.lineEndsAfterKeySize; ++k) {
        text += LineEnd;
    }
    return text;
}

std::string lineText(const LineLayout& line, std::string_view value) {
    std::string text = line.blankLineBefore ? std::string(LineEnd) : std::string();
    text += line.name;
    text += '=';
    text += value;
    text += LineEnd;
    return text;
}

// blockLen is in bits: 128 gives 16 bytes, so 32 digits. A null key or block gives an empty value,
// not a failure.
std::string valueText(const LineLayout& line, const RecordValues& values, std::int32_t blockLen) {
    if (line.value == LineValue::Index) {
        return std::to_string(values.index);
    }
    if (line.value == LineValue::Key) {
        return values.key != nullptr ? values.key : "";
    }
    const std::uint8_t* block = blockShown(line, values);
    return block != nullptr ? hexString(block, blockLen / 8) : std::string();
}

// `state` must hold blockLen / 8 bytes; there is no null case here as in valueText.
std::string roundLineText(const IntermediateHalf& half, int round, const std::uint8_t* state,
                          std::int32_t blockLen) {
    std::string text = half.roundName;
    text += std::to_string(round);
    text += '=';
    text += hexString(state, blockLen / 8);
    text += LineEnd;
    return text;
}

std::string headingText(const IntermediateHalf& half) {
    std::string text(LineEnd);
    text += half.heading;
    text += "\r\n\r\n";
    return text;
}

// A line end added after the rule would make the text reader note that the file goes on.
std::string closingRuleText(const ReportLayout& layout) {
    std::string text(LineEnd);
    text += equalsRule(layout.closingRuleLength);
    return text;
}

}  // namespace rijndael
