/*
 * Turns the arguments after --leaks into one memcheck or timing search and leaves its outcome in
 * the result file. leaksInChild checks the arguments before it loads or starts anything, so
 * unreadable ones end with status 2 and no result file. A program behind a pipe goes to
 * peerTimingRun; a loaded plug-in is wrapped in PluginCalls, which the other two searches share.
 * Each search returns the last line of the result, timing fills the lines before it, and
 * writeResult writes them in that order.
 */
#include "leaks/leak_child.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "leaks/child_protocol.h"
#include "leaks/child_runs.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_loader.h"

namespace rijndael::leaks {

namespace {

// The number must reach the end of the text: "12x" stops at the x and is refused, and the second
// test refuses an empty string.
bool readNumber(const char* text, unsigned long long& value) {
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, value).ptr == end && end != text;
}

bool readLength(const char* text, std::int32_t& bits) {
    unsigned long long value = 0;
    if (!readNumber(text, value) || (value != 128 && value != 192 && value != 256)) return false;
    bits = static_cast<std::int32_t>(value);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "rijndael-vectors-plugin-host: --leaks: arguments it cannot read (started by "
                 "rijndael-vectors leaks)\n");
    return 2;
}

int writeResult(const char* resultFile, const std::string& lines, const std::string& last) {
    std::FILE* out = std::fopen(resultFile, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "rijndael-vectors-plugin-host: cannot write %s: %s\n", resultFile,
                     std::strerror(errno));
        return 1;
    }
    const bool written = std::fputs(lines.c_str(), out) >= 0 && std::fputs(last.c_str(), out) >= 0 &&
                         std::fputc('\n', out) != EOF;
    // fclose stands first so that the file is closed even after a failed write; buffered text may
    // fail to reach the disk only here.
    return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace

int leaksInChild(int argc, char** argv) {
    // Makes argv[0] to argv[5] readable before the method, and so the exact count, is known.
    if (argc < 6) return usage();
    const std::string method = argv[0];
    std::int32_t keyBits = 0;
    std::int32_t blockBits = 0;
    if (!readLength(argv[2], keyBits) || !readLength(argv[3], blockBits)) return usage();
    const std::string direction = argv[4];
    if (direction != "encrypt" && direction != "decrypt") return usage();
    const bool memcheck = method == "memcheck";
    if (!memcheck && method != "timing") return usage();
    // Memcheck has one argument between direction and result file, timing has three: 7 and 9 in
    // all.
    if (argc != (memcheck ? 7 : 9)) return usage();
    const char* resultFile = argv[argc - 1];

    bool followKey = true;
    TimingSettings timing;
    if (memcheck) {
        const std::string secret = argv[5];
        if (secret != "key" && secret != "input") return usage();
        followKey = secret == "key";
    } else {
        unsigned long long seed = 0;
        const std::string progress = argv[7];
        if (!readNumber(argv[5], timing.measurements) || !readNumber(argv[6], seed) ||
            (progress != "progress" && progress != "quiet")) {
            return usage();
        }
        timing.seed = seed;
        timing.progress = progress == "progress";
    }

    if (!memcheck && plugin::isPeerTarget(argv[1])) {
        std::string lines;
        const std::string last = peerTimingRun(argv[1], keyBits, blockBits, timing, lines);
        return writeResult(resultFile, lines, last);
    }
    std::string why;
    const plugin::PluginDescriptor* plugin = plugin::loadPlugin(argv[1], why);
    if (plugin == nullptr) {
        std::fprintf(stderr, "rijndael-vectors-plugin-host: %s %s\n", argv[1], why.c_str());
        return 1;
    }
    PluginCalls calls(*plugin, keyBits, blockBits, direction == "decrypt");
    std::string lines;
    std::string last;
    // A plug-in refused at this point is still a result: the refused line is written and the
    // status is 0.
    if (!calls.fault().empty()) {
        last = std::string(RefusedLine) + calls.fault();
    } else if (memcheck) {
        last = memcheckRun(calls, followKey);
    } else {
        last = timingRun(calls, timing, lines);
    }
    return writeResult(resultFile, lines, last);
}

}  // namespace rijndael::leaks
