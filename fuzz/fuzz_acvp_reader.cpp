// Fuzz target: the reader of JSON vector sets on arbitrary bytes, as a prompt
// when the first byte is even and as a response when it is odd.
//
// Besides what the sanitizers catch, every input must give
// - a vector set, or one error whose path and text are printable ASCII
//   whatever bytes the input holds, and never an escaping exception;
// - for a prompt, text that the writer writes and the reader reads back as
//   the same prompt, and an answer to its AFT groups without a failed call
//   (the reader has checked every length); MCT groups are read but not
//   answered: 100,000 operations an input would make the target crawl;
// - for a response, text written and read back as the same response, and
//   each duplicate member (the first of its name read, the others listed)
//   named by a printable path; for a prompt, none listed: a duplicate member
//   of a prompt is an error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/acvp/acvp_writer.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool prompt = data[0] % 2 == 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const acvp::ReadResult read = prompt ? acvp::readPrompt(bytes) : acvp::readResponse(bytes);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty(), "no vector set and no error");
        FUZZ_CHECK(printable(read.error), "error not printable: %s", read.error.c_str());
        FUZZ_CHECK(printable(read.path), "path not printable: %s", read.path.c_str());
        return 0;
    }
    FUZZ_CHECK(!prompt || read.duplicates.empty(), "a prompt read with a duplicate member");
    for (const acvp::Duplicate& duplicate : read.duplicates) {
        FUZZ_CHECK(printable(duplicate.path), "duplicate's path not printable: %s", duplicate.path.c_str());
    }
    const std::string written = prompt ? acvp::writePrompt(read.set) : acvp::writeResponse(read.set);
    const acvp::ReadResult again = prompt ? acvp::readPrompt(written) : acvp::readResponse(written);
    FUZZ_CHECK(again.ok, "the written set does not read: %s: %s", again.path.c_str(), again.error.c_str());
    FUZZ_CHECK(again.duplicates.empty(), "the written set has a duplicate member");
    FUZZ_CHECK((prompt ? acvp::writePrompt(again.set) : acvp::writeResponse(again.set)) == written,
               "the set changed when written again");
    if (prompt) {
        acvp::VectorSet aft = read.set;
        std::erase_if(aft.groups, [](const acvp::TestGroup& g) { return g.type == acvp::TestType::Mct; });
        const acvp::Answer answer = acvp::answerVectorSet(aft);
        FUZZ_CHECK(answer.ok, "a failed call at %s", answer.path.c_str());
    }
    return 0;
}
