// What the check of one file found. The findings themselves are those the
// readers of every format make too (records/read_report.h): one printer
// (finding_printer.h) writes them all in the same words.
#pragma once

#include <string>
#include <vector>

#include "records/read_report.h"

namespace rijndael::check {

using read::Finding;
using read::Location;
using read::Record;
using read::ReportDocument;
using read::Section;
using read::Value;

struct FileFindings {
    std::vector<Finding> findings;  // about values and structure, in file order
    std::vector<Finding> notes;     // layout differences, at most one of each sort
    std::string checkedAs;          // the report name the file was checked as, when its own name differs
};

}  // namespace rijndael::check
