// A whole run of the report writer from its settings.
#pragma once

#include "driver/report_settings.h"

namespace rijndael {

// Writes the eight reports of the set. Returns 0 after a complete run; every
// failure ends the process from inside with its message and exit code 1.
int writeReportSet(const ReportSettings& settings);

}  // namespace rijndael
