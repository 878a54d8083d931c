/*
 * Builds a report as a JSON document in memory and gives it out as text at the end. The
 * constructor writes the members that describe the whole report, beginSection appends a section,
 * and record and intermediate add to the section appended last, so neither may be called before
 * beginSection. The layout found for the report file decides which members appear and under which
 * names.
 */
#include "formats/json/document_builder.h"

#include "formats/text/text_layout.h"
#include "rijndael_version.h"
#include "text/hex.h"

namespace rijndael {

namespace {

using Json = nlohmann::ordered_json;
namespace member = json_member;

}  // namespace

DocumentBuilder::DocumentBuilder(const ReportFile& file, std::int32_t blockLen)
    : layout_(layoutOf(file)), blockLen_(blockLen), document_(Json::object()) {
    document_[member::Algorithm] = JsonAlgorithm;
    document_[member::Generator] = std::string(ProgramName) + " " + ProgramVersion;
    document_[member::File] = file.name;
    document_[member::Mode] = layout_.jsonMode;
    document_[member::Test] = file.testLine;
    // A layout without a direction leaves the member out instead of writing null.
    if (layout_.jsonDirection != nullptr) {
        document_[member::Direction] = layout_.jsonDirection;
    }
    document_[member::BlockBits] = blockLen;
    document_[member::Sections] = Json::array();
}

std::string DocumentBuilder::block(const std::uint8_t* bytes) const {
    // A 192-bit block gives 192 / 8 = 24 bytes; the cap keeps a longer block length from reading
    // more than MaxBlockBytes.
    return hexString(bytes, blockLen_ / 8 < MaxBlockBytes ? blockLen_ / 8 : MaxBlockBytes);
}

// The index stays a JSON number and the key keeps the text it came with, or is empty when there is
// none; other values are formatted by valueText.
void DocumentBuilder::addLine(Json& object, const LineLayout& line, const RecordValues& values) const {
    if (line.value == LineValue::Index) {
        object[line.member] = values.index;
    } else if (line.value == LineValue::Key) {
        object[line.member] = values.key != nullptr ? values.key : "";
    } else {
        object[line.member] = valueText(line, values, blockLen_);
    }
}

void DocumentBuilder::beginSection(std::int32_t keyLen, const RecordValues& opening) {
    Json section = Json::object();
    section[member::KeyBits] = keyLen;
    for (const LineLayout* line : layout_.sectionLines) {
        addLine(section, *line, opening);
    }
    // Layouts without record steps get no records member, not even an empty array.
    if (!layout_.recordSteps.empty()) {
        section[member::Records] = Json::array();
    }
    document_[member::Sections].push_back(std::move(section));
}

void DocumentBuilder::record(const RecordValues& values) {
    Json record = Json::object();
    for (const RecordStepLayout& step : layout_.recordSteps) {
        // Steps without a line add nothing to the object.
        if (step.line != nullptr) {
            addLine(record, *step.line, values);
        }
    }
    document_[member::Sections].back()[member::Records].push_back(std::move(record));
}

void DocumentBuilder::intermediate(const std::uint8_t* pt, const IntermediateValues& values) {
    if (values.Nr < 1) {
        return;  // lengths without rounds: the report has no lines for them either
    }
    Json& section = document_[member::Sections].back();
    for (std::size_t h = 0; h < layout_.halves.size(); ++h) {
        const IntermediateHalf& half = layout_.halves[h];
        const IntermediateHalfValues states = intermediateHalf(values, pt, static_cast<int>(h));
        Json object = Json::object();
        object[half.first->member] = block(states.first);
        object[member::Rounds] = Json::array();
        for (int r = 0; r < states.roundCount; ++r) {
            object[member::Rounds].push_back(block(states.rounds[r]));
        }
        object[half.last->member] = block(states.last);
        // Assigned by name, so a second call within one section replaces the halves of the first.
        section[half.member] = std::move(object);
    }
}

// Members come out in the order they were added, which ordered_json preserves, indented by two
// spaces.
std::string DocumentBuilder::text() const {
    // Key texts come from table files; should one ever hold a byte that is not
    // UTF-8, it is replaced rather than ending the run with an exception.
    return document_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace rijndael
