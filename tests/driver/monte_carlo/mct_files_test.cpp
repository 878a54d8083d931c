// The four Monte Carlo reports of the whole run (the full_run fixture): their
// layout, the relations between consecutive records that the report itself
// shows, and every record against an independent AES (OpenSSL's libcrypto)
// driven through the same chaining and key update from the all-zero start.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "mct_report.h"
#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"

namespace rijndael::mct_test {
namespace {

struct FileCase {
    const char* name;
    Kind kind;
    bool encrypting;
};

const FileCase Files[] = {
    {"ecb_e_m.txt", Kind::Ecb, true},
    {"ecb_d_m.txt", Kind::Ecb, false},
    {"cbc_e_m.txt", Kind::Cbc, true},
    {"cbc_d_m.txt", Kind::Cbc, false},
};

void PrintTo(const FileCase& file, std::ostream* out) {
    *out << file.name;
}

std::string fileTestName(const FileCase& file) {
    std::string name = file.name;
    name.resize(name.find('.'));
    return name;
}

Report loadReport(const FileCase& file) {
    const std::string path = std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + file.name;
    const std::string text = readFile(path);
    if (text.empty()) {
        Report missing;
        missing.error = path + " is missing or empty";
        return missing;
    }
    return parseReport(text, file.kind, file.encrypting);
}

using Block = std::array<std::uint8_t, 16>;
using KeyBytes = std::array<std::uint8_t, 32>;

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    return test::toUpperHex(bytes, count);
}
std::string hex(const Block& block) {
    return hex(block.data(), block.size());
}

class McFileTest : public testing::TestWithParam<FileCase> {
protected:
    void SetUp() override {
        report_ = loadReport(GetParam());
        ASSERT_EQ(report_.error, "") << GetParam().name;
        ASSERT_EQ(report_.sections.size(), 3u);
    }
    Report report_;
};

// The parse itself checks the layout: the section headers, I=0 to I=399 and no
// more, the lines of each record in order, CR LF, upper-case digits, the rule.
TEST_P(McFileTest, HoldsThreeSectionsOf400RecordsInTheReportLayout) {
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(report_.sections[s].keyLen, KeyLengths[s]);
        EXPECT_EQ(report_.sections[s].records.size(), static_cast<std::size_t>(Records));
    }
}

TEST_P(McFileTest, FirstRecordOfEverySectionIsAllZero) {
    for (const Section& section : report_.sections) {
        SCOPED_TRACE(testing::Message() << "key " << section.keyLen);
        const Record& first = section.records.front();
        EXPECT_EQ(first.key, std::string(static_cast<std::size_t>(section.keyLen / 4), '0'));
        EXPECT_EQ(first.first, std::string(32, '0'));
        if (GetParam().kind == Kind::Cbc) {
            EXPECT_EQ(first.iv, std::string(32, '0'));
        }
    }
}

// What the report shows of the chaining: ECB and CBC decryption carry the
// closing block into the next record's first data line, CBC encryption into
// its IV line.
TEST_P(McFileTest, NextRecordStartsFromTheClosingBlock) {
    const bool ivCarries = GetParam().kind == Kind::Cbc && GetParam().encrypting;
    for (const Section& section : report_.sections) {
        for (int i = 0; i + 1 < Records; ++i) {
            SCOPED_TRACE(testing::Message() << "key " << section.keyLen << ", record " << i);
            const Record& next = section.records[static_cast<std::size_t>(i) + 1];
            ASSERT_EQ(ivCarries ? next.iv : next.first, section.records[static_cast<std::size_t>(i)].closing);
        }
    }
}

// The key update wherever the report shows both outputs it draws on: the
// 10000th output is the closing line; the 9999th is the next PT line in CBC
// encryption and the next IV line in CBC decryption (ECB does not show it).
TEST_P(McFileTest, KeyOfTheNextRecordFoldsInTheOutputsTheReportShows) {
    const FileCase& file = GetParam();
    for (const Section& section : report_.sections) {
        const std::size_t keyBytes = static_cast<std::size_t>(section.keyLen / 8);
        for (int i = 0; i + 1 < Records; ++i) {
            SCOPED_TRACE(testing::Message() << "key " << section.keyLen << ", record " << i);
            const Record& record = section.records[static_cast<std::size_t>(i)];
            const Record& next = section.records[static_cast<std::size_t>(i) + 1];
            std::vector<std::uint8_t> key = test::fromHex(record.key);
            const std::vector<std::uint8_t> closing = test::fromHex(record.closing);
            for (std::size_t k = 0; k < 16; ++k) key[keyBytes - 16 + k] ^= closing[k];
            std::size_t known = 16;  // trailing key bytes predicted
            if (file.kind == Kind::Cbc && keyBytes > 16) {
                const std::vector<std::uint8_t> previous =
                    test::fromHex(file.encrypting ? next.first : next.iv);
                for (std::size_t k = 0; k < keyBytes - 16; ++k) key[k] ^= previous[32 - keyBytes + k];
                known = keyBytes;
            }
            const std::string expected = hex(key.data(), keyBytes);
            ASSERT_EQ(next.key.substr(2 * (keyBytes - known)), expected.substr(2 * (keyBytes - known)));
        }
        if (section.keyLen == 128) {
            // The key of record 0 is all zero.
            EXPECT_EQ(section.records[1].key, section.records[0].closing);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, McFileTest, testing::ValuesIn(Files),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return fileTestName(info.param);
                         });

// One block through libcrypto's ECB under one key.
Block through(test::OpensslEcbKey& aes, const Block& input) {
    Block output{};
    aes.process(input.data(), input.size(), output.data());
    return output;
}

Block xorBlocks(const Block& a, const Block& b) {
    Block out{};
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<std::uint8_t>(a[k] ^ b[k]);
    return out;
}

struct SectionCase {
    FileCase file;
    std::int32_t keyLen;
};

void PrintTo(const SectionCase& section, std::ostream* out) {
    *out << section.file.name << ", key " << section.keyLen;
}

class McSectionOracleTest : public testing::TestWithParam<SectionCase> {};

// A model of one section, written from the test's description of it rather
// than from the procedure: 10000 operations per record, then the key XORed
// with the last keyLen bits of the 9999th and 10000th outputs. Every line of
// every record must match the model; a difference stops at the first record
// that shows it. Record 0's closing line is thus the all-zero block run 10000
// times under the all-zero key, and record 1 of the 192- and 256-bit sections
// carries a key folded from the 9999th output.
TEST_P(McSectionOracleTest, EveryRecordMatchesAnIndependentAes) {
    const SectionCase& param = GetParam();
    const Report report = loadReport(param.file);
    ASSERT_EQ(report.error, "");
    const std::size_t s = static_cast<std::size_t>(param.keyLen / 64 - 2);
    const Section& section = report.sections[s];
    ASSERT_EQ(section.keyLen, param.keyLen);
    const std::size_t keyBytes = static_cast<std::size_t>(param.keyLen / 8);
    const bool encrypting = param.file.encrypting;

    KeyBytes key{};
    Block data{};      // the first data line of the record
    Block chaining{};  // CBC: the IV line of the record
    for (int i = 0; i < Records; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        const Record& record = section.records[static_cast<std::size_t>(i)];
        ASSERT_EQ(record.key, hex(key.data(), keyBytes));
        ASSERT_EQ(record.first, hex(data));
        if (param.file.kind == Kind::Cbc) {
            ASSERT_EQ(record.iv, hex(chaining));
        }

        test::OpensslEcbKey aes(encrypting ? test::AesDirection::Encrypt : test::AesDirection::Decrypt,
                                key.data(), keyBytes);
        Block previous{};
        Block last{};
        if (param.file.kind == Kind::Ecb) {
            last = data;
            for (int j = 0; j < 10000; ++j) {
                previous = last;
                last = through(aes, previous);
            }
            data = last;
        } else if (encrypting) {
            // CT(j) = E(PT(j) ^ IV(j)); PT(j+1) = IV(j); IV(j+1) = CT(j).
            for (int j = 0; j < 10000; ++j) {
                last = through(aes, xorBlocks(data, chaining));
                data = chaining;
                chaining = last;
            }
            previous = data;
        } else {
            // PT(j) = D(CT(j)) ^ IV(j); IV(j+1) = CT(j); CT(j+1) = PT(j).
            for (int j = 0; j < 10000; ++j) {
                last = xorBlocks(through(aes, data), chaining);
                chaining = data;
                data = last;
            }
            previous = chaining;
        }
        ASSERT_EQ(record.closing, hex(last));

        std::uint8_t outputs[32];
        std::memcpy(outputs, previous.data(), 16);
        std::memcpy(outputs + 16, last.data(), 16);
        for (std::size_t k = 0; k < keyBytes; ++k) key[k] ^= outputs[32 - keyBytes + k];
    }
}

std::vector<SectionCase> sectionCases() {
    std::vector<SectionCase> cases;
    for (const FileCase& file : Files) {
        for (std::int32_t keyLen : KeyLengths) cases.push_back({file, keyLen});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reports, McSectionOracleTest, testing::ValuesIn(sectionCases()),
                         [](const testing::TestParamInfo<SectionCase>& info) {
                             return fileTestName(info.param.file) + "_key" +
                                    std::to_string(info.param.keyLen);
                         });

}  // namespace
}  // namespace rijndael::mct_test
