#include "app/program.h"

#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "check/run_check.h"
#include "check/validation_check_run.h"
#include "driver/whole_run.h"
#include "formats/json/json_sink.h"
#include "records/record_sink.h"

namespace rijndael {

int runProgram(int argc, const char* const* argv) {
    CommandLine commandLine = parseCommandLine(argc, argv, std::cout, std::cerr);
    switch (commandLine.action) {
    case CommandLine::Action::Exit:
        return commandLine.exitCode;
    case CommandLine::Action::Check:
        if (isValidationCheck(commandLine.check.paths)) {
            return runValidationCheck(commandLine.check);
        }
        return runCheck(commandLine.check);
    case CommandLine::Action::Validation:
        return runValidationCommand(commandLine.validation);
    case CommandLine::Action::WriteReports:
        break;
    }
    std::unique_ptr<RecordSink> jsonSink;
    if (commandLine.json) {
        jsonSink = makeJsonSink(commandLine.reports.outputDir);
        commandLine.reports.sink = jsonSink.get();
    }
    return writeReportSet(commandLine.reports);
}

}  // namespace rijndael
