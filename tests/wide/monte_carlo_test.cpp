// The four Monte Carlo files of the set. Every record is checked for what the
// report itself shows: the start from all-zero values, the blocks carried into
// the next record and, wherever the report holds both outputs the rule needs,
// the key update into the next record. A sample of records is then recomputed
// with the reference Rijndael, 10,000 operations each, down to the next
// record's key. The key update is written here from its definition: the key is
// XORed with the last K/8 bytes of the 9999th output followed by the 10,000th.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/report_lines.h"
#include "tests/wide/wide_run.h"

namespace rijndael::wide {
namespace {

namespace reference = test::reference;
using test::fromHex;
using test::toUpperHex;

constexpr int Records = 400;
constexpr int Steps = 10000;
constexpr int SampleRecords[] = {RIJNDAEL_SAMPLE_RECORDS};

using McRecord = test::LineRecord;
using McSection = test::LineSection;

std::vector<McSection> readMonteCarloReport(const std::string& path) {
    std::vector<McSection> sections = test::ReportLines(test::readFile(path)).sections();
    for (const McSection& section : sections) {
        for (const McRecord& record : section.records) {
            EXPECT_TRUE(record.repeated.empty())
                << path << ": a second " << record.repeated.front() << " line in record " << record.index;
        }
    }
    return sections;
}

Bytes bytesOf(const McRecord& record, const std::string& name) {
    const auto found = record.lines.find(name);
    return found == record.lines.end() ? Bytes() : fromHex(found->second);
}

struct McFile {
    const char* name;
    bool cbc;
    bool encrypting;
    const char* first;  // the data line the record starts from
    const char* last;   // its closing line, the 10,000th output
};

constexpr McFile Files[] = {
    {"ecb_e_m.txt", false, true, "PT", "CT"},
    {"ecb_d_m.txt", false, false, "CT", "PT"},
    {"cbc_e_m.txt", true, true, "PT", "CT"},
    {"cbc_d_m.txt", true, false, "CT", "PT"},
};

void PrintTo(const McFile& file, std::ostream* out) {
    *out << file.name;
}

Bytes updatedKey(const Bytes& key, const Bytes& previousOutput, const Bytes& lastOutput) {
    Bytes outputs = previousOutput;
    outputs.insert(outputs.end(), lastOutput.begin(), lastOutput.end());
    Bytes next = key;
    const std::size_t offset = outputs.size() - key.size();
    for (std::size_t k = 0; k < key.size(); ++k) {
        next[k] ^= outputs[offset + k];
    }
    return next;
}

// The 9999th output of a record, where the next record shows it: the CBC
// tests carry it on as the next plaintext (encryption) or IV (decryption).
// Empty for ECB.
Bytes shownPreviousOutput(const McFile& file, const McRecord& next) {
    if (!file.cbc) {
        return {};
    }
    return bytesOf(next, file.encrypting ? "PT" : "IV");
}

class BLOCK_SUITE(MonteCarlo) : public testing::TestWithParam<McFile> {
protected:
    void SetUp() override {
        sections_ = readMonteCarloReport(runFile(GetParam().name));
        ASSERT_EQ(sections_.size(), 3u) << runFile(GetParam().name);
    }
    std::vector<McSection> sections_;
};

TEST_P(BLOCK_SUITE(MonteCarlo), EveryRecordFollowsFromTheOneBefore) {
    const McFile& file = GetParam();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const McSection& section = sections_[s];
        const std::int32_t keyLen = KeyLengths[s];
        SCOPED_TRACE(std::string(file.name) + ", KEYSIZE=" + std::to_string(keyLen));
        ASSERT_EQ(section.keyLen, keyLen);
        ASSERT_EQ(section.records.size(), static_cast<std::size_t>(Records));
        const McRecord& start = section.records.front();
        EXPECT_EQ(start.lines.at("KEY"), zeroDigits(keyLen));
        EXPECT_EQ(start.lines.at(file.first), zeroDigits(BlockBits));
        if (file.cbc) {
            EXPECT_EQ(start.lines.at("IV"), zeroDigits(BlockBits));
        }
        for (int i = 0; i < Records; ++i) {
            const McRecord& record = section.records[static_cast<std::size_t>(i)];
            SCOPED_TRACE("I=" + std::to_string(i));
            ASSERT_EQ(record.index, i);
            ASSERT_EQ(record.lines.size(), file.cbc ? 4u : 3u);
            EXPECT_EQ(bytesOf(record, "KEY").size(), static_cast<std::size_t>(keyLen / 8));
            EXPECT_EQ(record.lines.at(file.first).size(), 2 * BlockBytes);
            EXPECT_EQ(record.lines.at(file.last).size(), 2 * BlockBytes);
            if (file.cbc) {
                EXPECT_EQ(record.lines.at("IV").size(), 2 * BlockBytes);
            }
            if (i + 1 == Records) {
                break;
            }
            const McRecord& next = section.records[static_cast<std::size_t>(i + 1)];
            const std::string& last = record.lines.at(file.last);
            if (file.cbc && file.encrypting) {
                EXPECT_EQ(next.lines.at("IV"), last);
            } else {
                EXPECT_EQ(next.lines.at(file.first), last);
            }
            // ECB does not show the 9999th output. It takes part only when
            // K > B (zeros stand in for it otherwise); those key updates are
            // left to the sampled records, which recompute it.
            Bytes previous = shownPreviousOutput(file, next);
            if (previous.empty() && keyLen <= BlockBits) {
                previous = Bytes(BlockBytes);
            }
            if (!previous.empty()) {
                EXPECT_EQ(
                    toUpperHex(bytesOf(next, "KEY")),
                    toUpperHex(updatedKey(bytesOf(record, "KEY"), previous, bytesOf(record, file.last))));
            }
        }
    }
}

// The 10,000 operations of one record, by the reference.
struct Outcome {
    Bytes previousOutput;  // the 9999th
    Bytes lastOutput;      // the 10,000th
    Bytes chaining;        // CBC: the IV the next record starts with
};

Outcome recompute(const McFile& file, const McRecord& record) {
    const Bytes key = bytesOf(record, "KEY");
    Bytes data = bytesOf(record, file.first);
    Bytes iv = bytesOf(record, "IV");
    Outcome outcome;
    for (int step = 0; step < Steps; ++step) {
        outcome.previousOutput = outcome.lastOutput;
        if (!file.cbc) {
            data = file.encrypting ? reference::encryptBlock(key, data) : reference::decryptBlock(key, data);
            outcome.lastOutput = data;
        } else if (file.encrypting) {
            Bytes input = data;
            for (std::size_t k = 0; k < input.size(); ++k) input[k] ^= iv[k];
            const Bytes ciphertext = reference::encryptBlock(key, input);
            data = iv;
            iv = ciphertext;
            outcome.lastOutput = ciphertext;
        } else {
            Bytes plaintext = reference::decryptBlock(key, data);
            for (std::size_t k = 0; k < plaintext.size(); ++k) plaintext[k] ^= iv[k];
            iv = data;
            data = plaintext;
            outcome.lastOutput = plaintext;
        }
    }
    outcome.chaining = iv;
    return outcome;
}

TEST_P(BLOCK_SUITE(MonteCarlo), SampledRecordsAgreeWithTheReference) {
    const McFile& file = GetParam();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const std::vector<McRecord>& records = sections_[s].records;
        ASSERT_EQ(records.size(), static_cast<std::size_t>(Records));
        for (const int i : SampleRecords) {
            SCOPED_TRACE(std::string(file.name) + ", KEYSIZE=" + std::to_string(KeyLengths[s]) +
                         ", I=" + std::to_string(i));
            const McRecord& record = records[static_cast<std::size_t>(i)];
            const Outcome outcome = recompute(file, record);
            EXPECT_EQ(record.lines.at(file.last), toUpperHex(outcome.lastOutput));
            if (i + 1 == Records) {
                continue;
            }
            const McRecord& next = records[static_cast<std::size_t>(i + 1)];
            EXPECT_EQ(
                next.lines.at("KEY"),
                toUpperHex(updatedKey(bytesOf(record, "KEY"), outcome.previousOutput, outcome.lastOutput)));
            if (file.cbc) {
                EXPECT_EQ(next.lines.at("IV"), toUpperHex(outcome.chaining));
                EXPECT_EQ(next.lines.at(file.first),
                          toUpperHex(file.encrypting ? outcome.previousOutput : outcome.lastOutput));
            } else {
                EXPECT_EQ(next.lines.at(file.first), toUpperHex(outcome.lastOutput));
            }
        }
    }
}

INSTANTIATE_BLOCK_SUITE_P(Files, BLOCK_SUITE(MonteCarlo), testing::ValuesIn(Files),
                          [](const testing::TestParamInfo<McFile>& info) {
                              std::string name = info.param.name;
                              return name.substr(0, name.find('.'));
                          });

}  // namespace
}  // namespace rijndael::wide
