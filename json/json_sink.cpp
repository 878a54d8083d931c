#include "json/json_sink.h"

#include <cstring>
#include <optional>

#include "json/document_file.h"
#include "json/document_builder.h"

namespace rijndael {

namespace {

// "ecb_vk.txt" -> "ecb_vk.json": the name comes from the report set, never
// from anything read.
std::string documentName(const char* reportName) {
    std::string name(reportName);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + ".json";
}

// Holds the document of the file being written in memory and writes it only
// in endFile: a run that fails stops calling and ends the process, so nothing
// of that file, not even a temporary, is on the disk.
class JsonSink final : public RecordSink {
public:
    explicit JsonSink(std::string outputDir) : outputDir_(std::move(outputDir)) {}

    void beginFile(const ReportFile& file, std::int32_t blockLen) override {
        name_ = documentName(file.name);
        document_.emplace(file, blockLen);
        inSection_ = false;
    }

    void beginSection(std::int32_t keyLen) override {
        if (document_) {
            document_->beginSection(keyLen);
            inSection_ = true;
        }
    }

    void variableKey(int index, const char* keyText, const std::uint8_t* ct) override {
        if (inSection_) {
            document_->variableKey(index, keyText, ct);
        }
    }

    void variableText(int index, const std::uint8_t* pt, const std::uint8_t* ct) override {
        if (inSection_) {
            document_->variableText(index, pt, ct);
        }
    }

    void table(int index, const char* keyText, const std::uint8_t* pt,
               const std::uint8_t* ct) override {
        if (inSection_) {
            document_->table(index, keyText, pt, ct);
        }
    }

    void intermediate(const char* keyText, const std::uint8_t* pt,
                      const IntermediateValues& values) override {
        if (inSection_) {
            document_->intermediate(keyText, pt, values);
        }
    }

    void monteCarlo(int index, const MonteCarloInput& input,
                    const MonteCarloRecord& record) override {
        if (inSection_) {
            document_->monteCarlo(index, input, record);
        }
    }

    bool endFile(char* message, std::size_t messageSize) override {
        if (!document_) {
            return true;
        }
        const std::string text = document_->text();
        document_.reset();
        inSection_ = false;
        return writeFileAtomically(outputDir_, name_, text, message, messageSize);
    }

private:
    std::string outputDir_;
    std::string name_;
    std::optional<DocumentBuilder> document_;
    bool inSection_ = false;
};

}  // namespace

std::unique_ptr<RecordSink> makeJsonSink(const std::string& outputDir) {
    return std::make_unique<JsonSink>(outputDir);
}

}  // namespace rijndael
