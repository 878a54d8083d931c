// The JSON document of one report, built from the record values in the order
// the report writes them. Member order follows the text: the members of a
// record in the order of its lines, as its layout (records/report_layout.h)
// names and orders them, so a reader can set the two side by side.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "records/record_sink.h"
#include "records/report_layout.h"

namespace rijndael {

class DocumentBuilder {
public:
    DocumentBuilder(const ReportFile& file, std::int32_t blockLen);

    void beginSection(std::int32_t keyLen, const RecordValues& opening);
    void record(const RecordValues& values);
    void intermediate(const std::uint8_t* pt, const IntermediateValues& values);

    // The document as written to disk: two-space indentation, LF line ends, a
    // final LF.
    std::string text() const;

private:
    // The member that `line` makes of `values`.
    void addLine(nlohmann::ordered_json& object, const LineLayout& line, const RecordValues& values) const;
    std::string block(const std::uint8_t* bytes) const;

    const ReportLayout& layout_;
    std::int32_t blockLen_;
    nlohmann::ordered_json document_;
};

}  // namespace rijndael
