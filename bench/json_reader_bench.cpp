// Cost of the checker's reading of JSON documents on the largest input it
// accepts, 16 MiB, in shapes no writer makes: one object of a million members
// (at the top, and as one record, where each member would be a value to keep),
// and 16 MiB of '[' (at the top, and as the sections). The reading is one pass
// that ends at the first value too many or the first bracket too deep, so each
// takes milliseconds, where reading the whole document into a tree took
// minutes (wide) or a gigabyte (deep). Beside them, the ordinary cases: a
// record of 45,000 members, just under the most values a document may hold,
// all of them kept, and a document of a report's own shape (3 sections of 400
// records). Peak memory is not measured here: run the program on the same
// bytes, `/usr/bin/time -v rijndael-vectors check FILE`.
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "check/report_files.h"
#include "formats/json/json_reader.h"

namespace {

using namespace rijndael;

constexpr std::size_t Limit = check::MaxReportBytes;

// `head`, then members "<prefix>0": 1, ... up to `count` of them or the
// size limit, then `tail`.
std::string wide(const std::string& head, const char* prefix, const std::string& tail,
                 std::size_t count = Limit) {
    std::string bytes = head;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string member = "\"" + std::string(prefix) + std::to_string(k) + "\": 1, ";
        if (bytes.size() + member.size() + tail.size() > Limit) {
            break;
        }
        bytes += member;
    }
    return bytes + tail;
}

std::string deep(const std::string& head) {
    return head + std::string(Limit - head.size(), '[');
}

// An ecb_e_m document's shape and size: three sections of 400 records.
std::string monteCarloShaped() {
    const std::string hex(32, '0');
    std::string bytes =
        R"({"algorithm": "Rijndael", "generator": "rijndael-vectors 1.0", "file": "ecb_e_m.txt",
      "mode": "ECB", "test": "Monte Carlo Test", "direction": "encrypt", "blockBits": 128, "sections": [)";
    for (int s = 0; s < 3; ++s) {
        bytes += std::string(s == 0 ? "" : ", ") + R"({"keyBits": )" + std::to_string(128 + 64 * s) +
                 R"(, "records": [)";
        for (int i = 0; i < 400; ++i) {
            bytes += std::string(i == 0 ? "" : ", ") + R"({"i": )" + std::to_string(i) + R"(, "key": ")" +
                     hex + R"(", "pt": ")" + hex + R"(", "ct": ")" + hex + R"("})";
        }
        bytes += "]}";
    }
    return bytes + "]}";
}

void read(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        const read::ReportDocument doc = readJsonReport(bytes, "ecb_vk.json");
        benchmark::DoNotOptimize(doc.sections.size());
    }
}

void BM_JsonReaderWideHead(benchmark::State& state) {
    read(state, wide(R"({"file": "ecb_vk.txt", )", "m", R"("end": 1})"));
}

void BM_JsonReaderWideRecord(benchmark::State& state) {
    read(state, wide(R"({"file": "ecb_vk.txt", "sections": [{"keyBits": 128, "records": [{"i": 1, )", "x",
                     R"("ct": "00"}]}]})"));
}

void BM_JsonReaderWideRecordUnderTheLimit(benchmark::State& state) {
    read(state, wide(R"({"file": "ecb_vk.txt", "sections": [{"keyBits": 128, "records": [{"i": 1, )", "x",
                     R"("ct": "00"}]}]})", 45000));
}

void BM_JsonReaderDeepTop(benchmark::State& state) {
    read(state, deep(""));
}

void BM_JsonReaderDeepSections(benchmark::State& state) {
    read(state, deep(R"({"file": "ecb_vk.txt", "sections": )"));
}

void BM_JsonReaderMonteCarloShaped(benchmark::State& state) {
    read(state, monteCarloShaped());
}

BENCHMARK(BM_JsonReaderWideHead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderWideRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderWideRecordUnderTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderDeepTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderDeepSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderMonteCarloShaped)->Unit(benchmark::kMillisecond);

}  // namespace
