// The one rule of echoed bytes, its cut form, and the form of the run's table
// messages, whose text is fixed and leaves the backslash alone.
#include <gtest/gtest.h>

#include <string>

#include "text/escape.h"

namespace rijndael {
namespace {

using namespace std::string_literals;

TEST(EscapedText, PrintableAsciiStandsEverythingElseAndTheBackslashAreEscaped) {
    struct Case {
        std::string bytes;
        const char* escaped;    // escapedText
        const char* tableForm;  // tableBytesText
    };
    const Case cases[] = {
        {"KEY=00AF", "KEY=00AF", "KEY=00AF"},
        {" ~", " ~", " ~"},
        {"a\\b", "a\\x5Cb", "a\\b"},
        {"\x1F\x7F", "\\x1F\\x7F", "\\x1F\\x7F"},
        {"$\n3", "$\\x0A3", "$\\x0A3"},
        {"\0A"s, "\\x00A", "\\x00A"},
        {"\xC3\xA9", "\\xC3\\xA9", "\\xC3\\xA9"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(escapedText(c.bytes), c.escaped);
        EXPECT_EQ(tableBytesText(c.bytes), c.tableForm);
        EXPECT_EQ(isPrintableText(c.bytes), c.bytes == c.tableForm);
    }
}

// Values are cut after one length with one marker; the whole text is never cut.
TEST(EscapedText, ValuesAreCutAtOneLengthWithOneMarker) {
    const std::string exact(EscapedValueLength, 'A');
    EXPECT_EQ(escapedValue(exact), exact);
    EXPECT_EQ(escapedValue(exact + "B"), exact + std::string(CutMarker));
    // An escape that straddles the length is written whole before the marker.
    const std::string straddling = std::string(EscapedValueLength - 1, 'A') + "\x01" + "tail";
    EXPECT_EQ(escapedValue(straddling),
              std::string(EscapedValueLength - 1, 'A') + "\\x01" + std::string(CutMarker));
    const std::string longPath(5000, 'p');
    EXPECT_EQ(escapedText(longPath), longPath);
}

}  // namespace
}  // namespace rijndael
