// What the set shares with the 128-bit set: the Monte Carlo files line for
// line (only block lines are longer, and keys differ in value, not in length)
// and the console transcript apart from elapsed times. The known-answer files
// are compared whole, frame included, by the known-answer tests.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/wide/wide_run.h"

namespace rijndael::wide {
namespace {

bool isUpperHex(const std::string& text) {
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

void expectSameFrame(const std::string& name) {
    const std::vector<std::string> wide = test::splitCrLf(test::readFile(runFile(name)));
    const std::vector<std::string> base = test::splitCrLf(test::readFile(baseRunFile(name)));
    ASSERT_GT(base.size(), 1u) << baseRunFile(name);
    ASSERT_EQ(wide.size(), base.size()) << runFile(name);
    for (std::size_t n = 0; n < wide.size(); ++n) {
        const std::string& line = wide[n];
        const std::string& baseLine = base[n];
        const std::string lineName = baseLine.substr(0, baseLine.find('='));
        const std::string value = line.substr(line.find('=') + 1);
        bool fits = line == baseLine;
        if (lineName == "PT" || lineName == "CT" || lineName == "IV") {
            fits = line.starts_with(lineName + "=") && value.size() == BlockBits / 4 && isUpperHex(value);
        } else if (lineName == "KEY") {
            fits = line.starts_with("KEY=") && line.size() == baseLine.size() && isUpperHex(value);
        }
        if (!fits) {
            // One misplaced line would make every later one fail too.
            ADD_FAILURE() << runFile(name) << ", line " << n + 1 << ": " << line
                          << "\n  the 128-bit set has: " << baseLine;
            return;
        }
    }
}

TEST(BLOCK_SUITE(Frame), MonteCarloFilesAreThoseOfThe128BitSetLineForLine) {
    for (const char* name : {"ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"}) {
        expectSameFrame(name);
    }
}

TEST(BLOCK_SUITE(Frame), ConsoleIsThatOfThe128BitSetApartFromElapsedTimes) {
    const std::string base = test::readFile(baseRunFile("console.txt"));
    ASSERT_FALSE(base.empty());
    expectSameLines(test::withoutElapsedTimes(test::readFile(runFile("console.txt"))),
                    test::withoutElapsedTimes(base), runFile("console.txt"));
    EXPECT_EQ(test::readFile(runFile("exit_code.txt")), "0");
}

}  // namespace
}  // namespace rijndael::wide
