// A text report and the JSON document of the same name (ecb_vk.txt and
// ecb_vk.json) are written by one run from the same values. Each can pass its
// own check and still belong to another run (a document left from an earlier
// run with another block length, or one the run never reached): comparing the
// two shows that.
#pragma once

#include <string>
#include <vector>

#include "check/finding.h"
#include "records/read_report.h"

namespace rijndael::check {

// Compares `other` (read from the file called `otherName`) with `doc`, both
// reports (whyNotAReport empty). Empty when they hold the same report kind,
// block length, sections, records and values (digits of either case). Else
// one finding located in `doc`: the first difference, with the number of
// differences when there are more.
std::vector<Finding> compareWithOtherForm(const ReportDocument& doc, const ReportDocument& other,
                                          const std::string& otherName);

}  // namespace rijndael::check
