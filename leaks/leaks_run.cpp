// `rijndael-vectors leaks PLUGIN`: the plug-in loaded once to read its
// descriptor, then for each pair and direction the memcheck runs (the key
// followed, then the input block; several at once) and the timing runs (one
// at a time, so that no run disturbs another's measurements), each a child
// of its own whose verdict is the result file it writes last.
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <rijndael-vectors/plugin.h>

#include "leaks/child_protocol.h"
#include "leaks/leak_results.h"
#include "leaks/leak_settings.h"
#include "leaks/memcheck_xml.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"
#include "text/escape.h"

namespace rijndael {

namespace leaks {
namespace {

// One table serves as key lengths and as block lengths: the pair loop in runLeaks nests it over
// itself, giving nine candidate pairs.
constexpr std::int32_t PairLengths[] = {128, 192, 256};
// Both limits are inclusive and checked against the file's size before anything is read: 65536
// bytes for a result file, 64 MiB for a memcheck log.
constexpr std::uintmax_t MaxResultBytes = 1 << 16;
constexpr std::uintmax_t MaxLogBytes = 64u << 20;

void message(const std::string& text) {
    std::fprintf(stderr, "rijndael-vectors leaks: %s\n", text.c_str());
}

// How a child that did not end its work as it should ended: what it did
// itself when it reported a failure code, otherwise how the work ended.
plugin::ChildEnd childEnd(const plugin::WorkEnd& work) {
    // A child that reported a code of its own is presented as an ordinary exit with that code, so
    // describe() can word both cases.
    if (work.done) return {plugin::ChildEnd::Exited, 0, work.code, {}};
    return work.end;
}

// An empty choice means no restriction, so the caller needs no special case for an option that was
// not given.
bool selected(const std::vector<std::int32_t>& chosen, std::int32_t bits) {
    return chosen.empty() || std::find(chosen.begin(), chosen.end(), bits) != chosen.end();
}

#if defined(RIJNDAEL_HAVE_MEMCHECK)
// valgrind on the PATH, or empty.
std::string findValgrind() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t from = 0;
    // The bound is <= so that the last entry, which has no colon after it, is still handled. With
    // "/a:/b" (size 5), `from` goes 0, 3, 6: entries "/a" and "/b", then the loop ends. An unset
    // PATH gives one empty entry, which is skipped.
    while (from <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', from), folders.size());
        const std::string folder = folders.substr(from, end - from);
        if (!folder.empty()) {
            const std::string candidate = folder + "/valgrind";
            // access() with X_OK also succeeds on a directory that can be entered, hence the
            // second test for a regular file.
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) {
                return candidate;
            }
        }
        from = end + 1;
    }
    return {};
}
#endif

bool readSmallFile(const std::string& path, std::uintmax_t limit, std::string& text) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checking the size first keeps an oversized file from being loaded into memory; a missing
    // file ends here too, through `error`.
    if (error || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in) || in.eof();
}

// The result file's lines; false, with `why`, when the child wrote none that
// says its work is done.
bool readResult(const std::string& path, std::vector<std::pair<std::string, std::string>>& values,
                std::string& why, bool& unsupported) {
    std::string text;
    if (!readSmallFile(path, MaxResultBytes, text)) {
        why = "the plug-in's child ended without its results";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    std::string last;
    // The last non-empty line decides the outcome, so a file cut off midway is not taken for a
    // finished one. Every non-empty line, the closing one included, also goes into `values`, and
    // the reader has to pass over names it does not know.
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        last = line;
        const std::size_t space = line.find(' ');
        // The line splits at its first space: "t -4.8" becomes {"t", "-4.8"}. A line without a
        // space becomes a name with an empty value.
        values.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    if (last == CompleteLine) return true;
    // rfind with position 0 is a prefix test. What follows the prefix comes from the child, so it
    // is escaped before it can reach the console.
    if (last.rfind(UnsupportedLine, 0) == 0) {
        why = escapedValue(last.substr(UnsupportedLine.size()));
        unsupported = true;
    } else if (last.rfind(RefusedLine, 0) == 0) {
        why = "the plug-in refused the calls: " + escapedValue(last.substr(RefusedLine.size()));
    } else {
        why = "the plug-in's child ended without its results";
    }
    return false;
}

// One memcheck run. During the search a Run is written by the one worker that drew its index,
// without a lock; runLeaks reads it after the workers are joined.
struct Run {
    std::size_t direction = 0;
    bool followKey = true;  // memcheck runs: the key, else the input block
    std::string failure;
    MemcheckLog log;
};

class Search {
public:
    // The settings are kept by reference and must outlive the Search. The launch is kept by value,
    // so a change the caller makes to its own copy after this point does not reach the children.
    Search(const LeakSettings& settings, plugin::Launch launch, std::string folder)
        : settings_(settings), launch_(std::move(launch)), folder_(std::move(folder)) {}

    void memcheck(const std::string& valgrind, const DirectionResult& d, std::size_t index, Run& run) {
        // The direction's index and the followed secret together make the file names unique, for
        // example "memcheck-3-key.xml" and "memcheck-3-input.xml", so runs going on at once do not
        // overwrite one another.
        const std::string stem =
            folder_ + "/memcheck-" + std::to_string(index) + (run.followKey ? "-key" : "-input");
        const std::string xml = stem + ".xml";
        const std::string result = stem + ".result";
        plugin::ChildSetup setup;
        // Reports must not be dropped after a great many errors, and call stacks must reach deep
        // enough to show the plug-in's frames. Valgrind's own leak check, which is about lost
        // memory, has no part in this search.
        setup.wrapper = {valgrind,
                         "--tool=memcheck",
                         "--xml=yes",
                         "--xml-file=" + xml,
                         "-q",
                         "--error-limit=no",
                         "--num-callers=40",
                         "--expensive-definedness-checks=yes",
                         "--leak-check=no",
                         "--child-silent-after-fork=yes"};
        const std::vector<std::string> args = {std::string(ChildMode),
                                               "memcheck",
                                               launch_.plugin,
                                               std::to_string(d.keyBits),
                                               std::to_string(d.blockBits),
                                               d.decrypting ? "decrypt" : "encrypt",
                                               run.followKey ? "key" : "input",
                                               result};
        const plugin::WorkEnd work = plugin::runWork(launch_.helper, args, launch_.limits(), setup);
        std::vector<std::pair<std::string, std::string>> values;
        std::string why;
        // A failure is noted without returning, because the log of a child that ended badly may
        // still hold reports. The later steps set `failure` only if it is empty, so the first
        // cause is the one shown.
        if (!work.done || work.code != 0) {
            // The flag is a local here, not the member `unsupported_`: several threads can be in
            // this method at once and the member has no lock. An unsupported target therefore
            // counts as an ordinary failure of this run.
            run.failure = "the plug-in's child " + childEnd(work).describe(launch_.timeout);
        } else if (bool unsupported = false; !readResult(result, values, why, unsupported)) {
            run.failure = why;
        }
        std::string text;
        if (!readSmallFile(xml, MaxLogBytes, text)) {
            if (run.failure.empty()) run.failure = "memcheck wrote no log";
            return;
        }
        std::string fault;
        if (!readMemcheckXml(text, run.log, fault)) {
            if (run.failure.empty()) run.failure = "memcheck's log " + fault;
        }
    }

    // The caller passes the same element as `in` and `out`. That works because the arguments are
    // built from `in` before `out` is touched, and just the timing fields are written.
    void timing(const DirectionResult& in, std::size_t index, std::uint64_t seed, DirectionResult& out) {
        const std::string result = folder_ + "/timing-" + std::to_string(index) + ".result";
        // The child draws its own progress, so it is told through an argument whether standard
        // error is a terminal and progress is wanted.
        const bool progress = !settings_.quiet && ::isatty(STDERR_FILENO) == 1;
        const std::vector<std::string> args = {std::string(ChildMode),
                                               "timing",
                                               launch_.plugin,
                                               std::to_string(in.keyBits),
                                               std::to_string(in.blockBits),
                                               in.decrypting ? "decrypt" : "encrypt",
                                               std::to_string(settings_.measurements),
                                               std::to_string(seed),
                                               progress ? "progress" : "quiet",
                                               result};
        // Text still buffered goes out before the child starts, so that it comes ahead of whatever
        // the child writes to the same terminal.
        std::fflush(stdout);
        const plugin::WorkEnd work = plugin::runWork(launch_.helper, args, launch_.limits());
        // Set before the outcome is examined, so a failed run still counts as one that took place.
        out.timingRun = true;
        std::vector<std::pair<std::string, std::string>> values;
        std::string why;
        if (!work.done || work.code != 0) {
            out.timingFailure = "the plug-in's child " + childEnd(work).describe(launch_.timeout);
            return;
        }
        if (!readResult(result, values, why, unsupported_)) {
            out.timingFailure = why;
            return;
        }
        TimingOutcome& t = out.timing;
        bool complete = true;
        // Accepts a value only if strtod consumes the whole text and the result is finite:
        // "12.5x", an empty value, "inf" and "nan" all clear `complete`. Nothing sets it back to
        // true, so one bad number spoils the whole result.
        const auto number = [&](const std::string& text, double& value) {
            char* end = nullptr;
            value = std::strtod(text.c_str(), &end);
            complete = complete && !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
        };
        // Counts the lines whose name is recognised; others leave through `continue`. A result
        // with just six such lines is refused below even if it ends with the completion line.
        int seen = 0;
        for (const auto& [name, value] : values) {
            double v = 0;
            if (name == "measurements") {
                number(value, v);
                t.measurements = static_cast<unsigned long long>(v);
            } else if (name == "t") {
                number(value, t.t);
            } else if (name == "test") {
                t.test = escapedValue(value);
            } else if (name == "unit") {
                // Anything other than "cycles" is taken as "ns", so the child's text is not copied
                // into the report here.
                t.unit = value == "cycles" ? "cycles" : "ns";
            } else if (name == "mean0") {
                number(value, t.meanFixed);
            } else if (name == "mean1") {
                number(value, t.meanRandom);
            } else if (name == "early") {
                t.stoppedEarly = value == "1";
            } else {
                continue;
            }
            ++seen;
        }
        if (!complete || seen != 7)
            out.timingFailure = "the plug-in's child wrote results that cannot be read";
    }

    // A timing child said its target cannot be searched at all.
    bool unsupported() const { return unsupported_; }

private:
    // Set by timing(), which runLeaks calls from one thread, and looked at after each direction.
    // Once set it stays set.
    bool unsupported_ = false;
    const LeakSettings& settings_;
    plugin::Launch launch_;
    std::string folder_;
};

// A private folder for the children's results and memcheck's logs.
std::string makeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only when it is an absolute path. mkdtemp replaces the six X's in the string's
    // own buffer, so `pattern` then holds the real name. On failure the result is empty and errno
    // is left for the caller's message.
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/rijndael-vectors-leaks.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result matters as well: buffered data may fail to reach the disk only at this point.
    return std::fclose(out) == 0 && written;
}

}  // namespace
}  // namespace leaks

// Works in a fixed order: load the plug-in, settle the methods, list the directions, do every
// memcheck run, then time and print direction by direction. Standard output stays empty until the
// memcheck runs are over, since the header needs the valgrind version they report.
int runLeaks(const LeakSettings& settings) {
    using namespace leaks;
    plugin::Launch launch;
    launch.helper = settings.helper.empty() ? plugin::helperExecutable() : settings.helper;
    const bool peer = !settings.exec.empty();
    launch.plugin = peer ? plugin::peerTarget(settings.exec) : plugin::pluginFile(settings.plugin);
    launch.timeout = std::chrono::seconds(settings.timeoutSeconds);
    plugin::HelloInfo hello;
    if (const std::string why = plugin::loadPlugin(launch, hello); !why.empty()) {
        message(why);
        return 2;
    }
    LeakResults results;
    // The name to show is taken before the path is made absolute below, so reports carry the file
    // as the user gave it.
    results.plugin =
        peer ? plugin::shownTarget(launch.plugin) : escapedText(plugin::pluginFile(settings.plugin));
    // memcheck names the plug-in's file by the path it was opened with.
    std::error_code error;
    if (!peer) {
        const std::filesystem::path absolute = std::filesystem::absolute(launch.plugin, error);
        // Must happen before the Search copies `launch`, and addFindings later gets the same
        // string, so the path the child opens and the path looked for in the log agree. If no
        // absolute path can be had, the earlier one stays.
        if (!error) launch.plugin = absolute.lexically_normal().string();
    }
    results.name = escapedText(hello.name);
    results.kind = peer                                   ? "program behind a pipe"
                   : hello.kind == RV_KIND_BLOCK_FUNCTION ? "block function"
                                                          : "cipher interface";
    results.hasRounds = hello.hasRounds;
    // The two flags come from one setting: Deterministic gives true and false, Timing false and
    // true, All true and true. The fallback below can still change them.
    results.deterministic = settings.method != LeakSettings::Method::Timing;
    results.timing = settings.method != LeakSettings::Method::Deterministic;
    std::string valgrind;
    if (results.deterministic) {
#if defined(RIJNDAEL_HAVE_MEMCHECK)
        valgrind = findValgrind();
        if (valgrind.empty()) results.fallback = "valgrind is not installed";
#else
        // Built without valgrind's memcheck.h, or with a sanitizer, which memcheck cannot run.
        results.fallback = "the deterministic method is not built into this program";
#endif
        // With All, timing was on already, so the fallback merely drops the deterministic half.
        if (!results.fallback.empty()) {
            message(results.fallback + ": the timing method instead");
            results.deterministic = false;
            results.timing = true;
        }
    }
    if (results.timing) {
        results.measurements = settings.measurements;
        // random_device yields 32 bits a call, so two draws fill the seed; the first is widened
        // before the shift, as shifting a 32-bit value by 32 is undefined. The seed is stored in
        // the results, so a run can be repeated with it.
        results.seed = settings.seedGiven
                           ? settings.seed
                           : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    }

    for (const std::int32_t b : PairLengths) {
        for (const std::int32_t k : PairLengths) {
            // A pair needs its bit in the plug-in's declared mask and must pass both length
            // selections.
            if ((hello.pairs & RV_PAIR(k, b)) == 0 || !selected(settings.blockBits, b) ||
                !selected(settings.keyBits, k)) {
                continue;
            }
            // A program behind a pipe times key set-up and encryption alone.
            for (const bool decrypting : {false, true}) {
                if (peer && decrypting) continue;
                DirectionResult d;
                d.keyBits = k;
                d.blockBits = b;
                d.decrypting = decrypting;
                // The position in this vector matters later: it names the result files and is
                // added to the timing seed. Block length varies slowest, then key length, then
                // encryption before decryption. A plug-in with all nine pairs gives 18 entries.
                results.directions.push_back(d);
            }
        }
    }
    // Checked before the temporary folder is made, so this exit has nothing to remove.
    if (results.directions.empty()) {
        message(results.plugin + " declares none of the pairs chosen");
        return 2;
    }

    const std::string folder = makeFolder();
    if (folder.empty()) {
        message(std::string("cannot make a temporary folder: ") + std::strerror(errno));
        return 2;
    }
    Search search(settings, launch, folder);
    if (results.deterministic) {
        std::vector<Run> runs;
        // The list is complete before any thread starts, because workers hold references into it
        // and growth would move the elements. Direction 3 has its key run at index 6 and its input
        // run at 7.
        for (std::size_t i = 0; i < results.directions.size(); ++i) {
            runs.push_back({i, true, {}, {}});
            runs.push_back({i, false, {}, {}});
        }
        std::atomic<std::size_t> next{0};
        std::mutex shown;
        std::size_t done = 0;
        const bool progress = !settings.quiet && ::isatty(STDERR_FILENO) == 1;
        const auto work = [&] {
            // The atomic increment hands every worker a different index, so no run is done twice.
            // Slow and fast runs balance out, as a worker takes the next index when it is free.
            for (std::size_t r = next++; r < runs.size(); r = next++) {
                search.memcheck(valgrind, results.directions[runs[r].direction], runs[r].direction, runs[r]);
                // The lock covers the count and its printing together, so the number on the
                // progress line cannot go backwards.
                const std::lock_guard<std::mutex> lock(shown);
                ++done;
                if (progress) {
                    std::fprintf(stderr, "\rrijndael-vectors leaks: memcheck, %zu of %zu runs ", done,
                                 runs.size());
                    std::fflush(stderr);
                }
            }
        };
        std::vector<std::thread> threads;
        // Zero jobs count as one, and there are no more workers than runs. This thread is a worker
        // too, which is why the next loop starts at 1: four jobs start three threads.
        const std::size_t jobs = std::min<std::size_t>(settings.jobs < 1 ? 1 : settings.jobs, runs.size());
        for (std::size_t j = 1; j < jobs; ++j) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        // Overwrites the progress line with 60 blanks. At most 36 runs are possible, and that line
        // is 48 characters long.
        if (progress) std::fprintf(stderr, "\r%*s\r", 60, "");
        // Merging after the join and in list order makes the results independent of which worker
        // finished first. When both runs of a direction fail, the key run's reason is kept.
        // Findings of a failed run are still added.
        for (const Run& run : runs) {
            DirectionResult& d = results.directions[run.direction];
            d.memcheckRun = true;
            if (!run.failure.empty() && d.memcheckFailure.empty()) d.memcheckFailure = run.failure;
            if (results.valgrind.empty()) results.valgrind = run.log.version;
            addFindings(run.log, launch.plugin, run.followKey, d.memcheck);
        }
        // The bare name stands in when no log gave a version.
        if (results.valgrind.empty()) results.valgrind = "valgrind";
    }
    bool headerShown = false;
    for (std::size_t i = 0; i < results.directions.size(); ++i) {
        // Every direction gets its own seed, derived from the one reported: with seed 100,
        // direction 2 uses 102.
        if (results.timing) search.timing(results.directions[i], i, results.seed + i, results.directions[i]);
        // Tested before the header is printed, so a target refused at its first direction leaves
        // standard output empty. The folder has to be removed here as well, since this return
        // bypasses the removal below.
        if (search.unsupported()) {
            std::filesystem::remove_all(folder, error);
            message(results.plugin + " cannot be searched: " + results.directions[i].timingFailure);
            return 2;
        }
        if (!headerShown) std::fputs(headerText(results).c_str(), stdout);
        headerShown = true;
        std::fputs(directionText(results, results.directions[i]).c_str(), stdout);
        // Flushed per direction, so finished results can be read while a long search goes on.
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder, error);
    std::fputs(closingText(results).c_str(), stdout);
    std::fflush(stdout);
    // The document is written after the console text, so a failure here loses none of it; the exit
    // code is then 2 even if a leak was found.
    if (!settings.jsonFile.empty() && !writeFile(settings.jsonFile, resultsJson(results))) {
        message("cannot write " + escapedText(settings.jsonFile) + ": " + std::strerror(errno));
        return 2;
    }
    return results.leaks() || results.failed() ? 1 : 0;
}

}  // namespace rijndael
