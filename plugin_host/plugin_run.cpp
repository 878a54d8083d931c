/*
 * Writes the report set with a plug-in's cipher while keeping the plug-in's code out of this
 * process. A first child loads the plug-in and shows that it can be used; a second one, started
 * from the same helper, does the writing. The settings reach it as command-line arguments, and
 * WorkEnd brings back whether it finished, its message and its code.
 */
#include "plugin_host/plugin_run.h"

#include <cstdio>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "driver/console.h"
#include "driver/self_test.h"
#include "messages/messages.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"
#include "plugin_host/run_child.h"

namespace rijndael {

int writeReportSetWithPlugin(const ReportSettings& settings, bool json, const std::string& plugin,
                             int timeoutSeconds, long memoryMiB) {
    using namespace plugin;
    Launch launch;
    launch.helper = helperExecutable();
    launch.plugin = pluginFile(plugin);
    launch.timeout = std::chrono::seconds(timeoutSeconds);
    launch.memoryMiB = memoryMiB;
    HelloInfo hello;
    if (const std::string why = loadPlugin(launch, hello); !why.empty()) {
        sayError("", why);  // the report run's own prefix: no subcommand
        return 2;
    }
    setConsoleOptions(settings.quiet, settings.waitForEnter);
    runSelfTest(builtinCipher());

    std::vector<std::string> args{"--write-reports", launch.plugin, "-b", std::to_string(settings.blockBits)};
    const std::vector<std::string> from = pathsFromHere();
    args.insert(args.end(), from.begin(), from.end());
    if (!settings.outputDir.empty()) args.insert(args.end(), {"-o", settings.outputDir});
    // The built-in tables win over a tables directory when both are set; with neither, no table
    // option is passed.
    if (settings.builtinTables) {
        args.emplace_back("--builtin-tables");
    } else if (!settings.tablesDir.empty()) {
        args.insert(args.end(), {"-t", settings.tablesDir});
    }
    if (settings.quiet) args.emplace_back("-q");
    if (json) args.emplace_back("--json");
    const WorkEnd run = runWork(launch.helper, args, launch.limits());
    // Not done means the child ended before it reported the end of its work, so run.end describes
    // the failure rather than run.code.
    if (!run.done) {
        fatalMessage((std::string(isPeerTarget(launch.plugin) ? "The program's run " : "The plug-in's run ") +
                      run.end.describe(launch.timeout))
                         .c_str());
    }
    if (!run.message.empty()) consoleWrite((run.message + "\r\n").c_str());
    if (run.code != 0) fatalExit();  // the child wrote its message
    waitForEnter();
    return 0;
}

}  // namespace rijndael
