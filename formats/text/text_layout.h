// The text of a report's parts, as records/report_layout.h describes them:
// CR LF line ends, the rules and headers of the layout, "NAME=value" lines.
// The text writer (driver/) writes these pieces to its report streams and
// decides nothing about their shape itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_sink.h"
#include "records/report_layout.h"

namespace rijndael {

// The preamble, then the title block: an empty line, the title rule, the
// FILENAME line of `fileName`, the two title lines, the algorithm and the
// submitter, each line ended by CR LF and set apart by empty lines.
std::string titleText(const ReportLayout& layout, const char* fileName);

// "\r\n", the section rule, an empty line, "KEYSIZE=<keyLen>" and the layout's
// line ends after it.
std::string sectionHeaderText(const ReportLayout& layout, std::int32_t keyLen);

// An empty line first when the layout puts one there, then "NAME=value" and CR LF.
std::string lineText(const LineLayout& line, std::string_view value);

// What `line` shows of `values`: the record number in decimal, the key text,
// or blockLen / 8 bytes of a block in upper-case digits.
std::string valueText(const LineLayout& line, const RecordValues& values, std::int32_t blockLen);

// The line of round `round` of an intermediate-value half: "CT3=...".
std::string roundLineText(const IntermediateHalf& half, int round, const std::uint8_t* state,
                          std::int32_t blockLen);

// An empty line, the heading, an empty line (each ended by CR LF).
std::string headingText(const IntermediateHalf& half);

// "\r\n" and the closing rule, with no line end after it.
std::string closingRuleText(const ReportLayout& layout);

}  // namespace rijndael
