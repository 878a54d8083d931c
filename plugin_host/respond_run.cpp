/*
 * Runs an outside cipher over validation requests in two child runs: the first checks that the
 * target loads, the second answers the files. Both are started from one Launch, so the target and
 * its limits agree between them. How the second run ended picks the exit code: the child's own
 * when it finished, ValidationWriteFailed when it did not.
 */
#include "plugin_host/respond_run.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"
#include "text/escape.h"

namespace rijndael {

int respondWithPlugin(const ValidationSettings& settings) {
    using namespace plugin;
    Launch launch;
    launch.helper = helperExecutable();
    if (!settings.exec.empty()) {
        // The program's path goes first and its arguments follow, so the target is one whole
        // command line.
        std::vector<std::string> argv{settings.exec};
        argv.insert(argv.end(), settings.execArgs.begin(), settings.execArgs.end());
        launch.plugin = peerTarget(argv);
    } else {
        launch.plugin = pluginFile(settings.cipher);
    }
    launch.timeout = std::chrono::seconds(settings.cipherTimeout);
    launch.memoryMiB = settings.cipherMemory;
    HelloInfo hello;
    if (const std::string why = loadPlugin(launch, hello); !why.empty()) {
        sayError(RespondCommand, why);
        return ValidationBadInput;
    }
    std::vector<std::string> args{"--respond", launch.plugin, "-o", settings.outputDir};
    const std::vector<std::string> from = pathsFromHere();
    args.insert(args.end(), from.begin(), from.end());
    // The child takes every word after this as a file, so a request named "-q" is not read as an
    // option.
    args.emplace_back("--");
    args.insert(args.end(), settings.files.begin(), settings.files.end());
    // The child prints on the same standard output; text still buffered here would otherwise
    // appear after the child's lines.
    std::fflush(stdout);
    const WorkEnd run = runWork(launch.helper, args, launch.limits());
    if (run.done) {
        if (!run.message.empty()) sayError(RespondCommand, run.message);
        return run.code;
    }
    const char* role = isPeerTarget(launch.plugin) ? "program" : "plug-in";
    if (run.reported) {
        // Every answer is written; the child failed after them.
        sayError(RespondCommand,
                 shownTarget(launch.plugin) + ": the " + role + "'s run " + run.end.describe(launch.timeout));
        return ValidationWriteFailed;
    }
    // The answers written before stay, each complete; the one being computed is not written.
    sayError(
        RespondCommand,
        shownTarget(launch.plugin) + ": the " + role + "'s run " + run.end.describe(launch.timeout) +
            escapedText(run.step.empty() ? "" : " " + run.step) + "; " +
            (run.step.empty() ? "no file it was answering is written" : "that file's answer is not written"));
    return ValidationWriteFailed;
}

}  // namespace rijndael
