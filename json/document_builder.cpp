/*
 * Builds a JSON document from one report's results, in memory, and turns it into text at the end.
 * The constructor writes the header members, beginSection appends a section for one key length,
 * and the record methods then fill the section appended last. A section must therefore be begun
 * before any record is added. Members appear in the output in the order they are first assigned,
 * because the document is an ordered_json; moving an assignment changes the file.
 */
#include "json/document_builder.h"

#include "records/hex_text.h"
#include "rijndael_version.h"

namespace rijndael {

namespace {

using Json = nlohmann::ordered_json;

// The digits of `count` bytes, as the report's block lines show them.
std::string hexText(const std::uint8_t* bytes, int count) {
    // The count is in bytes, two digits each, so 16 bytes give 32 characters. Monte Carlo keys
    // pass through here as well as blocks, and a count above MaxBlockBytes is cut to that limit.
    char text[MaxHexText];
    bytesToHex(text, bytes, count < MaxBlockBytes ? count : MaxBlockBytes);
    return text;
}

bool isMonteCarlo(ReportKind kind) {
    return kind == ReportKind::EcbMonteCarlo || kind == ReportKind::CbcMonteCarlo;
}

}  // namespace

DocumentBuilder::DocumentBuilder(const ReportFile& file, std::int32_t blockLen)
    : file_(file), blockLen_(blockLen), document_(Json::object()) {
    document_["algorithm"] = "Rijndael";
    document_["generator"] = std::string(ProgramName) + " " + ProgramVersion;
    document_["file"] = file.name;
    // CBC Monte Carlo is the only kind labelled CBC; every other kind falls to ECB.
    document_["mode"] = file.kind == ReportKind::CbcMonteCarlo ? "CBC" : "ECB";
    document_["test"] = file.testLine;
    if (isMonteCarlo(file.kind)) {
        document_["direction"] = file.direction == DIR_DECRYPT ? "decrypt" : "encrypt";
    }
    document_["blockBits"] = blockLen;
    document_["sections"] = Json::array();
}

void DocumentBuilder::beginSection(std::int32_t keyLen) {
    // Kept for monteCarlo, which gets its key as bytes and needs the length to print it.
    keyLen_ = keyLen;
    Json section = Json::object();
    section["keyBits"] = keyLen;
    // The section lines that the sink is not handed are fixed by the report:
    // the variable-key PT line is the zero block, the variable-text KEY line
    // the zero key.
    if (file_.kind == ReportKind::VariableKey) {
        // One digit stands for four bits: a 128-bit block gives 32 zeros.
        section["pt"] = std::string(static_cast<std::size_t>(blockLen_ / 4), '0');
    } else if (file_.kind == ReportKind::VariableText) {
        section["key"] = std::string(static_cast<std::size_t>(keyLen / 4), '0');
    }
    // An intermediate-value section holds its values directly instead of in a list of records.
    if (file_.kind != ReportKind::IntermediateValue) {
        section["records"] = Json::array();
    }
    document_["sections"].push_back(std::move(section));
}

// The reference points into the last section, so use it at once: appending another section may
// move it.
Json& DocumentBuilder::records() {
    return document_["sections"].back()["records"];
}

std::string DocumentBuilder::block(const std::uint8_t* bytes) const {
    return hexText(bytes, blockLen_ / 8);
}

void DocumentBuilder::variableKey(int index, const char* keyText, const std::uint8_t* ct) {
    Json record = Json::object();
    record["i"] = index;
    record["key"] = keyText;
    record["ct"] = block(ct);
    records().push_back(std::move(record));
}

void DocumentBuilder::variableText(int index, const std::uint8_t* pt, const std::uint8_t* ct) {
    Json record = Json::object();
    record["i"] = index;
    record["pt"] = block(pt);
    record["ct"] = block(ct);
    records().push_back(std::move(record));
}

void DocumentBuilder::table(int index, const char* keyText, const std::uint8_t* pt,
                           const std::uint8_t* ct) {
    Json record = Json::object();
    record["i"] = index;
    record["key"] = keyText;
    record["pt"] = block(pt);
    record["ct"] = block(ct);
    records().push_back(std::move(record));
}

// Writes into the section itself, so a second call in the same section would replace the first
// one's values.
void DocumentBuilder::intermediate(const char* keyText, const std::uint8_t* pt,
                                  const IntermediateValues& values) {
    Json& section = document_["sections"].back();
    section["key"] = keyText;
    if (values.Nr < 1) {
        return;  // lengths without rounds: the report has no lines for them either
    }
    // The last state of each direction is its result, not a round entry. With Nr = 10,
    // encryption[0] to [8] are the rounds and [9] is the ciphertext; likewise decryption[9] is the
    // plaintext.
    const std::uint8_t* ct = values.encryption[values.Nr - 1];
    Json encryption = Json::object();
    encryption["pt"] = block(pt);
    encryption["rounds"] = Json::array();
    for (int r = 0; r < values.Nr - 1; ++r) {
        encryption["rounds"].push_back(block(values.encryption[r]));
    }
    encryption["ct"] = block(ct);
    Json decryption = Json::object();
    decryption["ct"] = block(ct);
    decryption["rounds"] = Json::array();
    for (int d = 0; d < values.Nr - 1; ++d) {
        decryption["rounds"].push_back(block(values.decryption[d]));
    }
    decryption["pt"] = block(values.decryption[values.Nr - 1]);
    section["encryption"] = std::move(encryption);
    section["decryption"] = std::move(decryption);
}

void DocumentBuilder::monteCarlo(int index, const MonteCarloInput& input,
                                const MonteCarloRecord& record) {
    const bool decrypting = file_.direction == DIR_DECRYPT;
    Json entry = Json::object();
    entry["i"] = index;
    entry["key"] = hexText(input.key, keyLen_ / 8);
    if (file_.kind == ReportKind::CbcMonteCarlo) {
        entry["iv"] = block(input.iv);
    }
    // input.data is what the direction starts from and record.last what it ends with, so the two
    // labels swap when decrypting.
    entry[decrypting ? "ct" : "pt"] = block(input.data);
    entry[decrypting ? "pt" : "ct"] = block(record.last);
    records().push_back(std::move(entry));
}

std::string DocumentBuilder::text() const {
    // Key texts come from table files; should one ever hold a byte that is not
    // UTF-8, it is replaced rather than ending the run with an exception.
    return document_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace rijndael
