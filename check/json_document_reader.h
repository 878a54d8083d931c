// Reading a JSON document of a report (ecb_vk.json and the others) for the
// checker: the same skeleton the text parser makes of a text report, with the
// JSON path of every value as its location, so that the checkers give the same
// findings for both forms ("sections[1].records[17].ct is ..., expected ...").
//
// Robust against any bytes: a document that is no JSON, or JSON of another
// shape, is reported, never trusted for reading; member names echoed in paths
// are escaped.
#pragma once

#include <string_view>

#include "check/report_document.h"

namespace rijndael {

// Reads `bytes`, the whole content of the file called `fileName`. The report
// it holds is the one its "file" member names, or else the one of its name
// (ecb_vk.json: ecb_vk.txt). The result's whyNotAReport is set when the bytes
// are empty, are no JSON, or hold no object that names or is named as a
// report. Member values that are not where the document has them become
// findings; differences in the members that frame the values (mode, test,
// direction, the case of the digits) become notes.
check::ReportDocument readJsonReport(std::string_view bytes, std::string_view fileName);

}  // namespace rijndael
