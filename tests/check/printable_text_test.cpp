#include "check/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace rijndael::check {
namespace {

TEST(PrintableText, EscapesEveryByteOutsidePrintableAscii) {
    struct Case {
        std::string bytes;
        std::string shown;
        bool printable;
    };
    const Case cases[] = {
        {"CT=0EDD", "CT=0EDD", true},
        {std::string("A\0B", 3), "A\\x00B", false},
        {"\r\n\t\x1B[31m", "\\x0D\\x0A\\x09\\x1B[31m", false},
        {"\x7F\x80\xFF", "\\x7F\\x80\\xFF", false},
        {"caf\xC3\xA9", "caf\\xC3\\xA9", false},  // UTF-8 is no exception
        {"a\\x41", "a\\x5Cx41", true},          // a backslash cannot pass for an escape
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(printableText(c.bytes), c.shown);
        EXPECT_EQ(isPrintableText(c.bytes), c.printable);
    }
}

TEST(PrintableText, CutsLongTextAfterAboutTheLimit) {
    EXPECT_EQ(printableText(std::string(100, 'A'), 10), std::string(10, 'A') + "...");
    EXPECT_EQ(printableText(std::string(10, 'A'), 10), std::string(10, 'A'));
    // An escape is not split: the cut comes after it.
    EXPECT_EQ(printableText(std::string(20, '\0'), 10), "\\x00\\x00\\x00...");
}

}  // namespace
}  // namespace rijndael::check
