// Reading a report file of any known format: the one place that hands a
// file's bytes to the reader of its format (formats/registry.h picks it), so
// that the checker reads every format alike and a new format is one more
// reader here.
#pragma once

#include <string_view>

#include "formats/registry.h"
#include "records/read_report.h"

namespace rijndael {

// Reads `bytes`, the whole content of the file at `path`, as `format` (a
// report format: any other is read as text); see
// readTextReport (formats/text/text_reader.h) and readJsonReport
// (formats/json/json_reader.h) for what each makes of them.
read::ReportDocument readReport(FileFormat format, std::string_view bytes, std::string_view path);

}  // namespace rijndael
