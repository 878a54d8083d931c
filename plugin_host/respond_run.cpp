#include "plugin_host/respond_run.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"

namespace rijndael {

int respondWithPlugin(const ValidationSettings& settings) {
    using namespace plugin;
    Launch launch;
    launch.helper = helperExecutable();
    if (!settings.exec.empty()) {
        std::vector<std::string> argv{settings.exec};
        argv.insert(argv.end(), settings.execArgs.begin(), settings.execArgs.end());
        launch.plugin = peerTarget(argv);
    } else {
        launch.plugin = pluginFile(settings.cipher);
    }
    HelloInfo hello;
    if (const std::string why = loadPlugin(launch, hello); !why.empty()) {
        sayError(RespondCommand, why);
        return ValidationBadInput;
    }
    std::vector<std::string> args{"--respond", launch.plugin, "-o", settings.outputDir, "--"};
    args.insert(args.end(), settings.files.begin(), settings.files.end());
    const std::chrono::milliseconds timeout = std::chrono::seconds(settings.cipherTimeout);
    std::fflush(stdout);
    const ChildEnd run = runHelper(launch.helper, args, timeout);
    switch (run.kind) {
        case ChildEnd::Finished: return ValidationOk;
        case ChildEnd::Exited:
            // respond's own failures, whose message the child wrote; any
            // other status is the plug-in ending the child.
            if (run.status == ValidationWriteFailed || run.status == ValidationBadInput) {
                return run.status;
            }
            [[fallthrough]];
        default:
            sayError(RespondCommand, shownTarget(launch.plugin) + ": the " +
                                         (isPeerTarget(launch.plugin) ? "program" : "plug-in") + "'s run " +
                                         run.describe(timeout) +
                                         "; the file it was answering is not written");
            return ValidationWriteFailed;
    }
}

}  // namespace rijndael
