// A finding of the checker: one thing wrong in a report, where it is and what
// it is. Findings are plain values: the parser and the checkers make them, and
// one printer (finding_printer.h) writes them, so that every input format
// (text reports, JSON documents) yields the same findings in the same words.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rijndael::check {

// Where something is in its file: a line of a text report (from 1), or the
// path of a value in a JSON document ("sections[1].records[17].ct"). Neither
// (line 0, no path) is the file as a whole.
struct Location {
    std::size_t line = 0;
    std::string path;

    static Location atLine(std::size_t line) { return {line, {}}; }
    static Location atPath(std::string path) { return {0, std::move(path)}; }
    bool isPath() const { return !path.empty(); }
};

struct Finding {
    Location where;
    // The record or section the finding is about: "KEYSIZE=192 I=17",
    // "KEYSIZE=192", or empty. A path location names it already and the
    // printer leaves the context out.
    std::string context;
    // The value the finding is about, as its line names it ("CT"); empty when
    // the finding is not about one value. The printer writes it before `text`
    // at a line and leaves it out at a path, which ends with the value's name.
    std::string subject;
    // "is 3AD7...EC34, expected 0EDD...BEC8", or a whole statement when there
    // is no subject ("record I=17 is missing").
    std::string text;
    // A difference of layout from this program's own output (line ends, case
    // of the digits, the title, blank lines, the closing rule): a note, and a
    // finding only when the check is strict.
    bool layout = false;
};

// Everything the check of one file found.
struct FileFindings {
    std::vector<Finding> findings;  // about values and structure, in file order
    std::vector<Finding> notes;     // layout differences, at most one of each sort
    std::string checkedAs;          // the report name the file was checked as, when its own name differs
};

}  // namespace rijndael::check
