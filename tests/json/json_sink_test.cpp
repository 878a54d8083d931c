// The JSON sink fed record values directly: the document of every kind of
// report (member names, order, shapes, hex texts), and how it reaches the
// disk (only at endFile, under its final name only, never half-written).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "formats/json/json_sink.h"
#include "rijndael_version.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The frames the sink is handed: the report set's own files.
const ReportFile& VkFile = ReportFiles[0];
const ReportFile& VtFile = ReportFiles[1];
const ReportFile& TblFile = ReportFiles[2];
const ReportFile& IvFile = ReportFiles[3];
const ReportFile& EcbEncryptFile = ReportFiles[4];
const ReportFile& EcbDecryptFile = ReportFiles[5];
const ReportFile& CbcEncryptFile = ReportFiles[6];
const ReportFile& CbcDecryptFile = ReportFiles[7];

const std::uint8_t ZeroBlock[MaxBlockBytes] = {};
const char* const ZeroKeys = "0000000000000000000000000000000000000000000000000000000000000000";

// The opening lines of a section as the run hands them: the zero block of the
// variable-key PT line, the zero key of the variable-text KEY line.
RecordValues opening(const ReportFile& file, std::int32_t keyLen) {
    static std::string key;
    RecordValues values;
    if (&file == &VkFile) {
        values.pt = ZeroBlock;
    } else if (&file == &VtFile) {
        key.assign(ZeroKeys, static_cast<std::size_t>(keyLen / 4));
        values.key = key.c_str();
    }
    return values;
}

RecordValues record(int index, const char* key, const std::uint8_t* pt, const std::uint8_t* ct,
                    const std::uint8_t* iv = nullptr) {
    RecordValues values;
    values.index = index;
    values.key = key;
    values.iv = iv;
    values.pt = pt;
    values.ct = ct;
    return values;
}

// A block whose bytes are first, first + 1, ...: every value fed in is told
// apart by its first byte, and a wrong length shows at once.
struct Block {
    std::uint8_t bytes[MaxBlockBytes];
    explicit Block(std::uint8_t first) {
        for (int k = 0; k < MaxBlockBytes; ++k) {
            bytes[k] = static_cast<std::uint8_t>(first + k);
        }
    }
};

// The upper-case hex text of Block(first) cut to `bits`.
std::string hexOf(std::uint8_t first, int bits) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int k = 0; k < bits / 8; ++k) {
        const auto b = static_cast<std::uint8_t>(first + k);
        text += digits[b >> 4];
        text += digits[b & 0x0f];
    }
    return text;
}

// A fresh directory (test_support's), its path as a filesystem path, and the
// names in it.
class TempDir {
public:
    fs::path path() const { return dir_.path(); }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& [name, bytes] : test::filesIn(dir_.path())) {
            names.insert(name);
        }
        return names;
    }

private:
    test::TempDir dir_{"json-sink-test"};
};

std::string readFile(const fs::path& path) {
    return test::readFile(path.string());
}

// Compares member order too: ordered_json keeps the order of the text.
void expectDocument(const fs::path& file, const std::string& expected) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const Json actual = Json::parse(readFile(file));
    EXPECT_EQ(actual.dump(1), Json::parse(expected).dump(1));
}

void beginFile(RecordSink& sink, const ReportFile& file, std::int32_t blockLen) {
    std::string message;
    EXPECT_TRUE(sink.beginFile(file, blockLen, message)) << message;
}

bool endFile(RecordSink& sink) {
    std::string message;
    const bool written = sink.endFile(message);
    EXPECT_TRUE(written) << message;
    return written;
}

TEST(JsonSinkDocument, VariableKeyAndVariableText) {
    TempDir dir;
    auto sink = makeJsonSink(dir.path().string());
    beginFile(*sink, VkFile, 128);
    sink->beginSection(128, opening(VkFile, 128));
    sink->record(record(1, "80000000000000000000000000000000", nullptr, Block(0xA0).bytes));
    sink->record(record(2, "40000000000000000000000000000000", nullptr, Block(0xB0).bytes));
    sink->beginSection(192, opening(VkFile, 192));
    sink->record(record(1, "800000000000000000000000000000000000000000000000", nullptr, Block(0xC0).bytes));
    ASSERT_TRUE(endFile(*sink));
    expectDocument(dir.path() / "ecb_vk.json", R"({
      "algorithm": "Rijndael", "generator": "rijndael-vectors )" +
                                                   std::string(ProgramVersion) + R"(",
      "file": "ecb_vk.txt", "mode": "ECB", "test": "Variable Key Known Answer Tests",
      "blockBits": 128,
      "sections": [
        {"keyBits": 128, "pt": "00000000000000000000000000000000", "records": [
          {"i": 1, "key": "80000000000000000000000000000000", "ct": ")" +
                                                   hexOf(0xA0, 128) + R"("},
          {"i": 2, "key": "40000000000000000000000000000000", "ct": ")" +
                                                   hexOf(0xB0, 128) + R"("}]},
        {"keyBits": 192, "pt": "00000000000000000000000000000000", "records": [
          {"i": 1, "key": "800000000000000000000000000000000000000000000000",
           "ct": ")" + hexOf(0xC0, 128) + R"("}]}]})");

    // The same sink goes on with the next file, which starts empty.
    beginFile(*sink, VtFile, 256);
    sink->beginSection(256, opening(VtFile, 256));
    sink->record(record(1, nullptr, Block(0x10).bytes, Block(0x20).bytes));
    ASSERT_TRUE(endFile(*sink));
    expectDocument(dir.path() / "ecb_vt.json", R"({
      "algorithm": "Rijndael", "generator": "rijndael-vectors )" +
                                                   std::string(ProgramVersion) + R"(",
      "file": "ecb_vt.txt", "mode": "ECB", "test": "Variable Text Known Answer Tests",
      "blockBits": 256,
      "sections": [
        {"keyBits": 256, "key": ")" + std::string(64, '0') +
                                                   R"(", "records": [
          {"i": 1, "pt": ")" + hexOf(0x10, 256) + R"(", "ct": ")" +
                                                   hexOf(0x20, 256) + R"("}]}]})");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"ecb_vk.json", "ecb_vt.json"}));
}

TEST(JsonSinkDocument, TablesAndIntermediateValues) {
    TempDir dir;
    auto sink = makeJsonSink(dir.path().string());
    beginFile(*sink, TblFile, 192);
    sink->beginSection(128, opening(TblFile, 128));
    sink->record(record(1, "00112233445566778899AABBCCDDEEFF", Block(0x30).bytes, Block(0x40).bytes));
    sink->record(record(65, "FFEEDDCCBBAA99887766554433221100", Block(0x50).bytes, Block(0x60).bytes));
    ASSERT_TRUE(endFile(*sink));
    expectDocument(dir.path() / "ecb_tbl.json", R"({
      "algorithm": "Rijndael", "generator": "rijndael-vectors )" +
                                                    std::string(ProgramVersion) + R"(",
      "file": "ecb_tbl.txt", "mode": "ECB", "test": "Tables Known Answer Tests",
      "blockBits": 192,
      "sections": [
        {"keyBits": 128, "records": [
          {"i": 1, "key": "00112233445566778899AABBCCDDEEFF",
           "pt": ")" + hexOf(0x30, 192) + R"(", "ct": ")" +
                                                    hexOf(0x40, 192) + R"("},
          {"i": 65, "key": "FFEEDDCCBBAA99887766554433221100",
           "pt": ")" + hexOf(0x50, 192) + R"(", "ct": ")" +
                                                    hexOf(0x60, 192) + R"("}]}]})");

    // 192-bit key over 128-bit blocks: Nr = 12, so eleven numbered lines a half.
    IntermediateValues values;
    values.Nr = 12;
    for (int r = 0; r < values.Nr; ++r) {
        std::copy_n(Block(static_cast<std::uint8_t>(0x10 * r)).bytes, MaxBlockBytes, values.encryption[r]);
        std::copy_n(Block(static_cast<std::uint8_t>(0x10 * r + 8)).bytes, MaxBlockBytes,
                    values.decryption[r]);
    }
    const char* key = "000102030405060708090A0B0C0D0E0F1011121314151617";
    beginFile(*sink, IvFile, 128);
    RecordValues keyLine;
    keyLine.key = key;
    sink->beginSection(192, keyLine);
    sink->intermediate(Block(0x00).bytes, values);
    ASSERT_TRUE(endFile(*sink));
    Json encryptionRounds = Json::array();
    Json decryptionRounds = Json::array();
    for (int r = 0; r < values.Nr - 1; ++r) {
        encryptionRounds.push_back(hexOf(static_cast<std::uint8_t>(0x10 * r), 128));
        decryptionRounds.push_back(hexOf(static_cast<std::uint8_t>(0x10 * r + 8), 128));
    }
    expectDocument(dir.path() / "ecb_iv.json", R"({
      "algorithm": "Rijndael", "generator": "rijndael-vectors )" +
                                                   std::string(ProgramVersion) + R"(",
      "file": "ecb_iv.txt", "mode": "ECB", "test": "Intermediate Value Known Answer Tests",
      "blockBits": 128,
      "sections": [
        {"keyBits": 192, "key": ")" + std::string(key) +
                                                   R"(",
         "encryption": {"pt": ")" + hexOf(0x00, 128) +
                                                   R"(", "rounds": )" + encryptionRounds.dump() +
                                                   R"(, "ct": ")" + hexOf(0xB0, 128) + R"("},
         "decryption": {"ct": ")" + hexOf(0xB0, 128) +
                                                   R"(", "rounds": )" + decryptionRounds.dump() +
                                                   R"(, "pt": ")" + hexOf(0xB8, 128) + R"("}}]})");
}

// The data lines are named as in the text: the first one is PT encrypting and
// CT decrypting, and the closing line the other; CBC puts IV before them.
TEST(JsonSinkDocument, MonteCarloRecordsNameTheirLinesInTextOrder) {
    struct Case {
        const ReportFile* file;
        std::int32_t blockLen;
        std::int32_t keyLen;
        const char* expectedRecord;  // with KEY, IV, FIRST and LAST for the hex texts
        const char* mode;
        const char* direction;
    };
    const Case cases[] = {
        {&EcbEncryptFile, 128, 128, R"({"i": 7, "key": KEY, "pt": FIRST, "ct": LAST})", "ECB", "encrypt"},
        {&EcbDecryptFile, 256, 192, R"({"i": 7, "key": KEY, "ct": FIRST, "pt": LAST})", "ECB", "decrypt"},
        {&CbcEncryptFile, 192, 256, R"({"i": 7, "key": KEY, "iv": IV, "pt": FIRST, "ct": LAST})", "CBC",
         "encrypt"},
        {&CbcDecryptFile, 128, 192, R"({"i": 7, "key": KEY, "iv": IV, "ct": FIRST, "pt": LAST})", "CBC",
         "decrypt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->name);
        TempDir dir;
        auto sink = makeJsonSink(dir.path().string());
        const std::string key = hexOf(0x11, c.keyLen);
        const Block iv(0x22);
        const Block first(0x33);
        const Block last(0x44);
        const bool decrypting = c.file->direction == DIR_DECRYPT;
        const bool cbc = c.file->kind == ReportKind::CbcMonteCarlo;
        beginFile(*sink, *c.file, c.blockLen);
        sink->beginSection(c.keyLen, opening(*c.file, c.keyLen));
        sink->record(record(7, key.c_str(), decrypting ? last.bytes : first.bytes,
                            decrypting ? first.bytes : last.bytes, cbc ? iv.bytes : nullptr));
        ASSERT_TRUE(endFile(*sink));

        std::string recordText = c.expectedRecord;
        const auto put = [&recordText](const std::string& name, const std::string& hex) {
            recordText.replace(recordText.find(name), name.size(), "\"" + hex + "\"");
        };
        put("KEY", hexOf(0x11, c.keyLen));
        if (recordText.find("IV") != std::string::npos) {
            put("IV", hexOf(0x22, c.blockLen));
        }
        put("FIRST", hexOf(0x33, c.blockLen));
        put("LAST", hexOf(0x44, c.blockLen));
        const std::string name = std::string(c.file->name).substr(0, 7) + ".json";
        expectDocument(dir.path() / name,
                       R"({"algorithm": "Rijndael", "generator": "rijndael-vectors )" +
                           std::string(ProgramVersion) + R"(", "file": ")" + c.file->name +
                           R"(", "mode": ")" + c.mode + R"(", "test": "Monte Carlo Test", )" +
                           R"("direction": ")" + c.direction + R"(", "blockBits": )" +
                           std::to_string(c.blockLen) + R"(, "sections": [{"keyBits": )" +
                           std::to_string(c.keyLen) + R"(, "records": [)" + recordText + "]}]}");
    }
}

// ---- On the disk ---------------------------------------------------------------

TEST(JsonSinkFile, NothingReachesTheDiskBeforeEndFileAndOnlyTheFinalNameAfterIt) {
    TempDir dir;
    auto sink = makeJsonSink(dir.path().string());
    beginFile(*sink, VtFile, 128);
    sink->beginSection(128, opening(VtFile, 128));
    sink->record(record(1, nullptr, Block(0x01).bytes, Block(0x02).bytes));
    EXPECT_TRUE(dir.entries().empty());
    ASSERT_TRUE(endFile(*sink));
    EXPECT_EQ(dir.entries(), std::set<std::string>{"ecb_vt.json"});

    // The layout the README documents: two-space indentation, LF line ends,
    // one final LF.
    const std::string text = readFile(dir.path() / "ecb_vt.json");
    const std::string head = "{\n  \"algorithm\": \"Rijndael\",\n  \"generator\"";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n}\n");
}

// The earlier document goes as soon as its report is begun, before the text
// report is rewritten; the new one takes its name at the end.
TEST(JsonSinkFile, ReplacesAnEarlierDocumentOfTheSameName) {
    TempDir dir;
    std::ofstream(dir.path() / "ecb_iv.json") << "stale, and longer than nothing at all";
    std::ofstream(dir.path() / "ecb_vk.json") << "a document of another report";
    auto sink = makeJsonSink(dir.path().string());
    beginFile(*sink, IvFile, 128);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"ecb_vk.json"});
    ASSERT_TRUE(endFile(*sink));
    fs::remove(dir.path() / "ecb_vk.json");
    const Json document = Json::parse(readFile(dir.path() / "ecb_iv.json"));
    EXPECT_EQ(document["file"], "ecb_iv.txt");
    EXPECT_EQ(document["sections"], Json::array());
    EXPECT_EQ(dir.entries(), std::set<std::string>{"ecb_iv.json"});
}

TEST(JsonSinkFile, EmptyOutputDirectoryIsTheCurrentDirectory) {
    TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    auto sink = makeJsonSink("");
    beginFile(*sink, TblFile, 128);
    const bool written = endFile(*sink);
    fs::current_path(before);
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"ecb_tbl.json"});
}

// Each failure returns false with its message, leaves no temporary file and
// leaves what stands under the final name as it was.
TEST(JsonSinkFile, FailuresSayWhyAndLeaveNoTemporaryFile) {
    {
        SCOPED_TRACE("the output directory does not exist");
        TempDir dir;
        auto sink = makeJsonSink((dir.path() / "missing").string());
        beginFile(*sink, VkFile, 128);
        std::string message;
        EXPECT_FALSE(sink->endFile(message));
        EXPECT_EQ(message, "Cannot create JSON file ecb_vk.json: No such file or directory");
        EXPECT_TRUE(dir.entries().empty());
    }
    {
        SCOPED_TRACE("a directory stands under the document's name");
        TempDir dir;
        fs::create_directories(dir.path() / "ecb_vk.json" / "inside");
        auto sink = makeJsonSink(dir.path().string());
        beginFile(*sink, VkFile, 128);
        std::string message;
        EXPECT_FALSE(sink->endFile(message));
        EXPECT_EQ(message, "Cannot rename JSON file ecb_vk.json: Is a directory");
        EXPECT_EQ(dir.entries(), std::set<std::string>{"ecb_vk.json"});
        EXPECT_TRUE(fs::exists(dir.path() / "ecb_vk.json" / "inside"));
    }
}

// A file-size limit cuts the write short (the program ignores SIGXFSZ, so the
// write fails with EFBIG instead of ending the process). The limit is set in
// a child process, which reports the message through its exit.
TEST(JsonSinkFileDeathTest, AWriteCutShortRemovesTheTemporaryFile) {
    TempDir dir;
    std::ofstream(dir.path() / "ecb_vt.json") << "the earlier document";
    const auto writeUnderALimit = [&dir] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto sink = makeJsonSink(dir.path().string());
        beginFile(*sink, VtFile, 128);
        sink->beginSection(128, opening(VtFile, 128));
        for (int i = 1; i <= 128; ++i) {
            sink->record(record(i, nullptr, Block(0x01).bytes, Block(0x02).bytes));
        }
        std::string message;
        const bool written = sink->endFile(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        std::_Exit(written ? 0 : 1);
    };
    EXPECT_EXIT(writeUnderALimit(), testing::ExitedWithCode(1),
                "^Cannot write JSON file ecb_vt.json: File too large\n$");
    // The earlier document went when its report was begun: none is left to
    // disagree with the text report rewritten meanwhile.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace rijndael
