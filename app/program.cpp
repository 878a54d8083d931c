/*
 * Parses the command line once, then hands its settings to at most one runner, whose return value
 * becomes the exit code. The switch returns for every action but WriteReports, which breaks out to
 * the report code below it. `cipher` reaches only the report check and the report set written in
 * this process; the validation, plug-in and leak runs are called without it.
 */
#include "app/program.h"

#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/exec_options.h"
#include "check/run_check.h"
#include "check/validation_check_run.h"
#include "driver/whole_run.h"
#include "formats/json/json_sink.h"
#include "leaks/leak_settings.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_run.h"
#include "plugin_host/respond_run.h"
#include "plugin_host/test_settings.h"
#include "records/record_sink.h"

namespace rijndael {

int runProgram(int argc, const char* const* argv, const CipherImplementation& cipher) {
    CommandLine commandLine = parseCommandLine(argc, argv, std::cout, std::cerr);
    switch (commandLine.action) {
        case CommandLine::Action::Exit: return commandLine.exitCode;
        case CommandLine::Action::Check:
            if (isValidationCheck(commandLine.check.paths)) {
                return runValidationCheck(commandLine.check);
            }
            return runCheck(commandLine.check, cipher);
        case CommandLine::Action::Validation:
            if (!commandLine.validation.cipher.empty() || !commandLine.validation.exec.empty()) {
                return respondWithPlugin(commandLine.validation);  // only respond has --cipher
            }
            return runValidationCommand(commandLine.validation);
        case CommandLine::Action::TestPlugin: return runPluginTest(commandLine.test);
        case CommandLine::Action::Leaks: return runLeaks(commandLine.leaks);
        case CommandLine::Action::WriteReports: break;
    }
    // A non-empty exec decides the target even if cipher is set too. This path returns before a
    // sink is made here, so the JSON choice is passed on as a flag.
    if (!commandLine.cipher.empty() || !commandLine.exec.empty()) {
        // The child writes the reports, and their documents.
        return writeReportSetWithPlugin(
            commandLine.reports, commandLine.json,
            commandLine.exec.empty()
                ? commandLine.cipher
                : plugin::peerTarget(execArguments(commandLine.exec, commandLine.execArgs)),
            commandLine.cipherTimeout, commandLine.cipherMemory);
    }
    // Declared outside the `if` because reports.sink holds only a raw pointer: the sink must live
    // until writeReportSet returns.
    std::unique_ptr<RecordSink> jsonSink;
    if (commandLine.json) {
        jsonSink = makeJsonSink(commandLine.reports.outputDir);
        commandLine.reports.sink = jsonSink.get();
    }
    return writeReportSet(commandLine.reports, cipher);
}

}  // namespace rijndael
