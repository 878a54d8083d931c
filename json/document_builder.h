// The JSON document of one report, built from the record values in the order
// the report writes them. Member order follows the text: the line names of a
// record in the order of its lines, so a reader can set the two side by side.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "records/record_sink.h"

namespace rijndael {

class DocumentBuilder {
public:
    DocumentBuilder(const ReportFile& file, std::int32_t blockLen);

    void beginSection(std::int32_t keyLen);
    void variableKey(int index, const char* keyText, const std::uint8_t* ct);
    void variableText(int index, const std::uint8_t* pt, const std::uint8_t* ct);
    void table(int index, const char* keyText, const std::uint8_t* pt, const std::uint8_t* ct);
    void intermediate(const char* keyText, const std::uint8_t* pt, const IntermediateValues& values);
    void monteCarlo(int index, const MonteCarloInput& input, const MonteCarloRecord& record);

    // The document as written to disk: two-space indentation, LF line ends, a
    // final LF.
    std::string text() const;

private:
    // The records array of the current section; beginSection comes first.
    nlohmann::ordered_json& records();
    std::string block(const std::uint8_t* bytes) const;

    const ReportFile& file_;
    std::int32_t blockLen_;
    std::int32_t keyLen_ = 0;
    nlohmann::ordered_json document_;
};

}  // namespace rijndael
