// The console lines of the twelve Monte Carlo sections of the whole run (the
// full_run fixture): the Executing text, exactly 400 dots, the done text with
// the elapsed time, in the order of the four files, then the final prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <locale>
#include <set>
#include <string>

#include "driver/elapsed_time.h"
#include "mct_report.h"

namespace rijndael::mct_test {
namespace {

TEST(McConsole, EachSectionWritesItsTextFourHundredDotsAndItsDoneText) {
    const std::string console = readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/console.txt");
    ASSERT_EQ(readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/exit_code.txt"), "0");

    // The run and this test see the same environment, so the same locale.
    const std::locale locale = userLocale();
    std::set<std::string> durations;
    for (int s = 0; s < 3600; ++s) durations.insert(elapsedTimeText(std::chrono::seconds(s), locale));

    const std::string firstText = "Executing ECB MCT (ENCRYPT, key 128): ";
    std::size_t pos = console.find(firstText);
    ASSERT_NE(pos, std::string::npos) << console;
    ASSERT_TRUE(pos == 0 || console.compare(pos - 2, 2, "\r\n") == 0) << "not at the start of a line";

    for (const char* test : {"ECB", "CBC"}) {
        for (const char* direction : {"ENCRYPT", "DECRYPT"}) {
            for (int keyLen : KeyLengths) {
                const std::string text = std::string("Executing ") + test + " MCT (" + direction + ", key " +
                                         std::to_string(keyLen) + "): ";
                SCOPED_TRACE(text);
                ASSERT_EQ(console.compare(pos, text.size(), text), 0) << console.substr(pos, 80);
                pos += text.size();
                const std::size_t dots = console.find_first_not_of('.', pos) - pos;
                EXPECT_EQ(dots, 400u);
                pos += dots;
                ASSERT_EQ(console.compare(pos, 7, " done ("), 0) << console.substr(pos, 40);
                pos += 7;
                const std::size_t close = console.find(").\r\n", pos);
                ASSERT_NE(close, std::string::npos);
                const std::string duration = console.substr(pos, close - pos);
                EXPECT_EQ(durations.count(duration), 1u) << "elapsed time \"" << duration << "\"";
                pos = close + 4;
            }
        }
    }
    EXPECT_EQ(console.substr(pos), "* hit <enter> to exit...\r\n");
}

}  // namespace
}  // namespace rijndael::mct_test
