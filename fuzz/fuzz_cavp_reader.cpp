// Fuzz target: the reader of response files and requests on arbitrary bytes.
//
// Besides what the sanitizers catch, every input must give
// - a file, or one error at a line of the input (or just past its end),
//   whose text is printable ASCII whatever bytes the input holds;
// - for a file, bytes that the writer writes and the reader reads back as
//   the same file, without notes;
// - for a known-answer or multi-block file, an answer computed without a
//   failed call (the reader has checked every length). Monte Carlo files are
//   read but not answered: 100,000 operations an input would make the target crawl;
// - faults of the records the test holds (count, order, inputs) at lines of
//   the input, their texts printable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/cavp/cavp_test_records.h"
#include "formats/cavp/cavp_writer.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace rijndael;

bool printable(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            return false;
        }
    }
    return true;
}

std::size_t lineCount(const std::string& bytes) {
    std::size_t lines = 1;
    for (const char c : bytes) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const cavp::ReadResult read = cavp::readFile(bytes);
    for (const cavp::Message& note : read.notes) {
        FUZZ_CHECK(printable(note.text), "note not printable");
    }
    if (!read.ok) {
        FUZZ_CHECK(!read.error.text.empty(), "no file and no error");
        FUZZ_CHECK(printable(read.error.text), "error not printable: %s", read.error.text.c_str());
        FUZZ_CHECK(read.error.line >= 1 && read.error.line <= lineCount(bytes) + 1,
                   "error at line %zu of %zu", read.error.line, lineCount(bytes));
        return 0;
    }
    const std::string written = cavp::writeFile(read.file);
    const cavp::ReadResult again = cavp::readFile(written);
    FUZZ_CHECK(again.ok, "the written file does not read: %zu: %s", again.error.line,
               again.error.text.c_str());
    FUZZ_CHECK(again.notes.empty(), "the written file has notes: %s", again.notes[0].text.c_str());
    FUZZ_CHECK(cavp::writeFile(again.file) == written, "the file changed when written again");
    for (const cavp::RecordFault& fault : cavp::testRecordFaults(read.file)) {
        FUZZ_CHECK(printable(cavp::faultText(fault)), "fault not printable: %s",
                   cavp::faultText(fault).c_str());
        FUZZ_CHECK(fault.line <= lineCount(bytes), "fault at line %zu of %zu", fault.line, lineCount(bytes));
    }
    if (read.file.suite.test != ValidationTest::MCT) {
        const cavp::Answer answer = cavp::answerFile(read.file, "Thu Jan 01 00:00:00 1970");
        FUZZ_CHECK(answer.ok, "%zu: %s", answer.line, cavp::failureText(answer).c_str());
    }
    return 0;
}
