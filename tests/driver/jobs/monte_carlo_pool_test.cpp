// The thread pool that computes Monte Carlo sections ahead of the writer: the
// records it hands over are those the writer computes itself, and stopping it
// ends its threads at the next record. Run under ThreadSanitizer in CI (the
// tsan preset), so the hand-over is checked for races as well as for values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "driver/monte_carlo_pool.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

using test::toUpperHex;

constexpr int RecordsCompared = 4;

struct SectionCase {
    MonteCarloSection section;
    const char* start;  // key, block and IV text: enough digits for the longest
};

const SectionCase Cases[] = {
    {{ChainingMode::Ecb, DIR_ENCRYPT, 128, 128},
     "000102030405060708090A0B0C0D0E0F1011121314151617"
     "18191A1B1C1D1E1F"},
    {{ChainingMode::Cbc, DIR_DECRYPT, 256, 192},
     "F0E1D2C3B4A5968778695A4B3C2D1E0FF0E1D2C3B4A59687"
     "78695A4B3C2D1E0F"},
    {{ChainingMode::Cbc, DIR_ENCRYPT, 192, 256},
     "00112233445566778899AABBCCDDEEFF0011223344556677"
     "8899AABBCCDDEEFF"},
};

std::unique_ptr<MonteCarloJob> startedJob(const SectionCase& c) {
    auto job = std::make_unique<MonteCarloJob>();
    startMonteCarloJob(*job, builtinCipher(), c.section, c.start, c.start,
                       c.section.mode == ChainingMode::Cbc ? c.start : nullptr);
    return job;
}

TEST(MonteCarloPool, HandsOverTheRecordsTheWriterWouldComputeItself) {
    std::vector<std::unique_ptr<MonteCarloJob>> pooled;
    std::vector<MonteCarloJob*> jobs;
    for (const SectionCase& c : Cases) {
        pooled.push_back(startedJob(c));
        jobs.push_back(pooled.back().get());
    }
    // Fewer threads than sections: the last section waits for a free thread.
    MonteCarloPool pool(jobs, 2);
    for (std::size_t s = 0; s < jobs.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "section " << s);
        const auto alone = startedJob(Cases[s]);
        const std::size_t blockBytes = static_cast<std::size_t>(Cases[s].section.blockLen / 8);
        for (int record = 0; record < RecordsCompared; ++record) {
            SCOPED_TRACE(testing::Message() << "record " << record);
            computeMonteCarloRecord(*alone, record);
            pool.waitFor(*jobs[s], record);
            const MonteCarloRecord& got = jobs[s]->records[record];
            EXPECT_EQ(got.failure.call, FailedCall::None);
            EXPECT_EQ(toUpperHex(got.last, blockBytes), toUpperHex(alone->records[record].last, blockBytes));
            EXPECT_EQ(toUpperHex(got.previous, blockBytes),
                      toUpperHex(alone->records[record].previous, blockBytes));
            EXPECT_EQ(toUpperHex(jobs[s]->inputs[record].key, 32), toUpperHex(alone->inputs[record].key, 32));
        }
    }
    // Stopping ends the computing at a record boundary; the destructor joins.
    pool.stop();
}

TEST(MonteCarloPool, AFailedRecordEndsItsSectionAndTheNextOneIsStillComputed) {
    // A key length makeKey refuses: record 0 fails at once, the section ends
    // there, and the thread goes on to the next section.
    SectionCase refused = Cases[0];
    refused.section.keyLen = 100;
    std::vector<std::unique_ptr<MonteCarloJob>> pooled;
    pooled.push_back(startedJob(refused));
    pooled.push_back(startedJob(Cases[1]));
    MonteCarloPool pool({pooled[0].get(), pooled[1].get()}, 1);

    pool.waitFor(*pooled[0], 0);
    EXPECT_EQ(pooled[0]->records[0].failure.call, FailedCall::MakeKey);
    EXPECT_EQ(pooled[0]->records[0].failure.result, ERR_KEY_MATERIAL);
    pool.waitFor(*pooled[1], 0);
    EXPECT_EQ(pooled[1]->records[0].failure.call, FailedCall::None);
    pool.stop();
}

}  // namespace
}  // namespace rijndael
