// The command line: the one place that defines the options, each bound to a
// field of the settings record that the driver or the checker is handed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "check/check_settings.h"
#include "driver/report_settings.h"
#include "leaks/leak_settings.h"
#include "plugin_host/test_settings.h"
#include "validation/validation_settings.h"

namespace rijndael {

struct CommandLine {
    enum class Action { WriteReports, Check, Validation, TestPlugin, Leaks, Exit };
    Action action = Action::WriteReports;
    ReportSettings reports;   // for WriteReports; the sink is left for the caller to set
    bool json = false;        // --json: the caller makes the JSON sink
    CheckSettings check;      // for Check
    PluginTestSettings test;  // for TestPlugin
    LeakSettings leaks;       // for Leaks
    std::string cipher;       // --cipher: the plug-in the reports are computed on; empty: the built-in cipher
    std::string exec;         // --exec: a program behind a pipe in place of --cipher
    std::vector<std::string> execArgs;  // --exec-arg, in order
    int cipherTimeout = 3600;           // --timeout with --cipher or --exec: the child's processor time
    long cipherMemory = 2048;           // --memory with --cipher or --exec: the child's memory, MiB
    ValidationSettings validation;      // for Validation: cavp, acvp, respond
    int exitCode = 0;                   // for Exit: 0 after --help or --version, 2 after a usage error
};

inline constexpr int UsageErrorExit = 2;

// Parses argv[1..argc-1]. --help and --version write their text on `out`; a
// usage error (unknown option, missing, empty or bad value, a value given to a
// flag, options that exclude each other, an output path that exists and is no
// directory) writes one line on `err` saying what is wrong and pointing to
// --help. Creates and changes no file. Without arguments the result is a
// default ReportSettings apart from `jobs`, which defaults to defaultJobs().
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The number of hardware threads, 1 when the system does not say.
unsigned defaultJobs();

}  // namespace rijndael
