#include "formats/json/json_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "formats/json/document_builder.h"
#include "formats/json/document_file.h"
#include "formats/registry.h"

namespace rijndael {

namespace {

// Holds the document of the file being written in memory and writes it only
// in endFile: a run that fails stops calling and ends the process, so nothing
// of that file, not even a temporary, is on the disk.
class JsonSink final : public RecordSink {
public:
    explicit JsonSink(std::string outputDir) : outputDir_(std::move(outputDir)) {}

    // The document of an earlier run goes before its text report is
    // rewritten, so a run that stops in this report leaves no document that
    // disagrees with the text. A directory of that name is no document; it is
    // left for the rename to fail on.
    bool beginFile(const ReportFile& file, std::int32_t blockLen, std::string& message) override {
        name_ = reportFileName(file, FileFormat::Json);
        document_.emplace(file, blockLen);
        inSection_ = false;
        const std::string path = (std::filesystem::path(outputDir_) / name_).string();
        if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
            message = "Cannot remove JSON file " + name_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    void beginSection(std::int32_t keyLen, const RecordValues& opening) override {
        if (document_) {
            document_->beginSection(keyLen, opening);
            inSection_ = true;
        }
    }

    void record(const RecordValues& values) override {
        if (inSection_) {
            document_->record(values);
        }
    }

    void intermediate(const std::uint8_t* pt, const IntermediateValues& values) override {
        if (inSection_) {
            document_->intermediate(pt, values);
        }
    }

    bool endFile(std::string& message) override {
        if (!document_) {
            return true;
        }
        const std::string text = document_->text();
        document_.reset();
        inSection_ = false;
        return writeFileAtomically(outputDir_, name_, text, message);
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
