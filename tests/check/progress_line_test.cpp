// The progress line of the checker: on a terminal it names the file being
// checked and is erased before the results come, so that nothing of it stays
// among them; anywhere else (a log, a pipe, -q) it writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "check/progress_line.h"

namespace rijndael {
namespace {

std::string written(std::FILE* file) {
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        bytes += static_cast<char>(c);
    }
    return bytes;
}

TEST(CheckProgressLine, ShownAndErasedOnATerminalOnly) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "a terminal" : "no terminal");
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
        ASSERT_TRUE(file);
        {
            check::ProgressLine progress(file.get(), terminal);
            progress.show("set/ecb_e_m.txt", 5, 16);
            progress.show("set/\x1B[2Jecb_d_m.txt", 6, 16);  // the name escaped, as in every message
        }                                                    // and erased when it goes
        const std::string first = "checking set/ecb_e_m.txt (5 of 16)";
        const std::string second = "checking set/\\x1B[2Jecb_d_m.txt (6 of 16)";
        EXPECT_EQ(written(file.get()), terminal ? first + "\r" + std::string(first.size(), ' ') + "\r" +
                                                      second + "\r" + std::string(second.size(), ' ') + "\r"
                                                : "");
    }
}

}  // namespace
}  // namespace rijndael
