// `rijndael-vectors --cipher PLUGIN`: the report set written with a plug-in's
// cipher, in a child process, as a run with the program's own cipher writes
// it, its failure paths included.
#pragma once

#include <string>

#include "driver/report_settings.h"

namespace rijndael {

// Checks the plug-in in a child (one line on standard error and exit code 2
// when it cannot be loaded), runs the start-up self-test of the program's
// own cipher, then writes the reports in a second child. A plug-in that
// crashes or hangs ends the run like any failure: a message, the prompt, exit
// code 1.
// A child that uses more than timeoutSeconds of processor time (or ten times
// that of elapsed time) or more than memoryMiB of memory is killed, and that
// too ends the run as a failure, as does a child that ends before it reports
// the end of its work.
int writeReportSetWithPlugin(const ReportSettings& settings, bool json, const std::string& plugin,
                             int timeoutSeconds, long memoryMiB);

}  // namespace rijndael
