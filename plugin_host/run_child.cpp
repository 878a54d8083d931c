#include "plugin_host/run_child.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "driver/console.h"
#include "driver/whole_run.h"
#include "formats/json/json_sink.h"
#include "plugin_host/child_target.h"
#include "plugin_host/guard_bytes.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/work_child.h"
#include "records/record_sink.h"

namespace rijndael::plugin {

namespace {

// A report computed by a plug-in that writes past what it was given is never
// presented as good: the run ends at the first such write.
void endTheRun(const std::string& finding) {
    fatalMessage(("The plug-in's cipher " + finding).c_str());
}

std::string peerShown;

// A program behind a pipe that breaks the protocol fails the run like any
// failed cipher call: the message, then the program's end of a failed run.
[[noreturn]] void peerFailed(const std::string& fault) {
    fatalMessage(("The program " + peerShown + " " + fault).c_str());
}

}  // namespace

int writeReportsInChild(int argc, char** argv) {
    if (argc < 1) return endWork(2);
    ReportSettings settings;
    settings.waitForEnter = false;  // the program waits, after the child
    settings.jobs = 1;              // one thread calls the plug-in, as its header promises
    settings.selfTestWarns = true;
    bool json = false;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        const bool valued = k + 1 < argc;
        if (word == "-b" && valued) {
            settings.blockBits = std::atoi(argv[++k]);
        } else if (word == "-o" && valued) {
            settings.outputDir = argv[++k];
        } else if (word == "-t" && valued) {
            settings.tablesDir = argv[++k];
        } else if (word == "--paths-from" && valued) {
            settings.pathsFrom = argv[++k];
        } else if (word == "--builtin-tables") {
            settings.builtinTables = true;
        } else if (word == "-q") {
            settings.quiet = true;
        } else if (word == "--json") {
            json = true;
        } else {
            std::fprintf(stderr, "rijndael-vectors-plugin-host: unknown argument %s\n", word.c_str());
            return endWork(2);
        }
    }
    setConsoleOptions(settings.quiet, false);
    beginWork();
    std::string why;
    CipherImplementation cipher;
    HelloInfo hello;
    peerShown = shownTarget(argv[0]);
    if (!openForWork(argv[0], peerFailed, cipher, hello, why)) {
        fatalMessage((peerShown + " " + why).c_str());
    }
    setOverrunHandler(endTheRun);
    std::unique_ptr<RecordSink> sink;
    if (json) {
        sink = makeJsonSink((std::filesystem::path(settings.pathsFrom) / settings.outputDir).string());
        settings.sink = sink.get();
    }
    return endWork(writeReportSet(settings, cipher));
}

}  // namespace rijndael::plugin
