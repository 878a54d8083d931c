// Reading a JSON document of a report (ecb_vk.json and the others) for the
// checker: the same skeleton the text reader makes of a text report, with the
// JSON path of every value as its location, so that the checkers give the same
// findings for both forms ("sections[1].records[17].ct is ..., expected ...").
//
// Robust against any bytes: a document that is no JSON, or JSON of another
// shape, is reported, never trusted for reading; member names echoed in paths
// are escaped. The bytes are read in one pass, in time linear in their length;
// memory beyond the result is a few open objects and the longest string of the
// document, and the result is at most a few times a report's, whatever the
// shape (a million members in one object, or megabytes of '[').
#pragma once

#include <string_view>

#include "records/read_report.h"

namespace rijndael {

// Reads `bytes`, the whole content of the file called `fileName`. The report
// it holds is the one its "file" member names, or else the one of its name
// (ecb_vk.json: ecb_vk.txt).
//
// The result's whyNotAReport is set, and nothing else in it is to be used,
// when the bytes are empty, are no JSON (the parser's message, from the first
// error), have no object at the top, hold arrays or objects nested deeper
// than anywhere in a report document (a value that is an array or object of
// plain values is still read, as a wrong value), hold more than 50,000
// values in all (members and items; a report document holds a few thousand),
// or name no report and are not named as one. The reading ends at the first
// of these in the bytes.
//
// Otherwise the sections and records are those of the document, each value
// named as its line in the text report ("ct" is CT, rounds[2] of the
// encryption is CT3). Member names count as the schema spells them: any other
// name ("CT", "Ct") is no value the checkers expect, so they report it as one
// too many and the line as missing. The reading's findings are, in this
// order: a "file" member that is missing or names another report, a
// "blockBits" that does not fit the block values, then in document order a
// member that repeats a name its object had (only the first of the name is
// read; a name no report document has is reported as such, repeated or not),
// and members or items of the wrong kind. Differences in the members
// that frame the values (algorithm, mode, test, direction, unknown head
// members) and lower-case digits become notes, one of each.
read::ReportDocument readJsonReport(std::string_view bytes, std::string_view fileName);

}  // namespace rijndael
