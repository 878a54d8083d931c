// The one printer of findings: a line or a JSON path, the record's context and
// the value's name, and "note:" for a layout difference unless the check is
// strict, at a line and at a path alike.
#include <gtest/gtest.h>

#include <string>

#include "check/finding_printer.h"

namespace rijndael::check {
namespace {

TEST(FormatFinding, LinesPathsAndNotes) {
    const struct {
        Finding finding;
        bool strict;
        std::string line;
    } cases[] = {
        {{Location::atLine(1234), "KEYSIZE=192 I=17", "CT", "is 00, expected 01", false},
         false,
         "f.txt:1234: KEYSIZE=192 I=17: CT is 00, expected 01"},
        {{Location::atLine(3), "", "", "LF line ends, expected CR LF", true},
         false,
         "f.txt:3: note: LF line ends, expected CR LF"},
        {{Location::atLine(3), "", "", "LF line ends, expected CR LF", true},
         true,
         "f.txt:3: LF line ends, expected CR LF"},
        {{Location::atPath("sections[1].records[17].ct"), "KEYSIZE=192 I=17", "CT", "is 00, expected 01",
          false},
         false,
         "f.txt: sections[1].records[17].ct is 00, expected 01"},
        {{Location::atPath("mode"), "", "", "is \"CBC\", expected \"ECB\"", true},
         false,
         "f.txt: note: mode is \"CBC\", expected \"ECB\""},
        {{Location{}, "", "", "the file is empty", false}, false, "f.txt: the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(formatFinding("f.txt", c.finding, c.strict), c.line);
    }
}

}  // namespace
}  // namespace rijndael::check
