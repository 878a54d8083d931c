// `rijndael-vectors test PLUGIN`: the sections of the chosen report sets, one
// child per section (at most `jobs` at once), their results written in
// order as soon as each and those before it are known.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <rijndael-vectors/plugin.h>

#include "driver/table_reader.h"
#include "messages/messages.h"
#include "plugin_host/component_probe.h"
#include "plugin_host/diagnosis_lines.h"
#include "plugin_host/extra_tests.h"
#include "plugin_host/pairs_test.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"
#include "plugin_host/rsp_test.h"
#include "plugin_host/sbox_inference.h"
#include "plugin_host/section_test.h"
#include "plugin_host/test_json.h"
#include "plugin_host/test_settings.h"
#include "records/report_set.h"
#include "text/escape.h"

namespace rijndael {

namespace plugin {
namespace {

// Works from the right, so the positions still to come do not move: 4000000 becomes 4000,000 and
// then 4,000,000. Three digits or fewer never enter the loop.
std::string withCommas(long long n) {
    std::string digits = std::to_string(n);
    for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) {
        digits.insert(static_cast<std::size_t>(k), ",");
    }
    return digits;
}

std::string pairName(std::int32_t keyLen, std::int32_t blockLen) {
    return std::to_string(keyLen) + "-bit key, " + std::to_string(blockLen) + "-bit blocks";
}

// A block function's faults in its own words: the key it could not take is
// set_key's, and its round states are encrypt_rounds' (the program's
// interface around it never fails on its own).
void inBlockFunctionWords(SectionResult& s) {
    if (!s.first) return;
    RecordDifference& d = *s.first;
    const std::string makeKey = "makeKey returned ERR_KEY_MATERIAL (-2)";
    // rfind limited to position 0 matches only at the very start. The comparison is with the exact
    // text, so a change of wording where resultFault is written must be made here too, or the
    // message goes out in the words of the other interface. Whatever follows the matched part is
    // kept.
    if (d.resultFault.rfind(makeKey, 0) == 0) {
        d.resultFault = "set_key failed (returned other than 0)" + d.resultFault.substr(makeKey.size());
    }
    if (d.roundNote == "no round states: the plug-in has no blockRounds") {
        d.roundNote = "no round states: the plug-in has no encrypt_rounds";
    }
}

void fail(const std::string& text) {
    sayError(TestCommand, text);
}

// The 128 inputs of a tables section, read as the report run reads them.
bool readTables(const PluginTestSettings& settings, std::int32_t keyLen, std::int32_t blockLen,
                SectionRequest& request) {
    const char* name = tableFileName(keyLen);
    TableStream table;
    std::string path;
    // path stays empty for a built-in table, and the message about an unreadable record then falls
    // back to the bare file name.
    if (settings.tablesDir.empty()) {
        openBuiltinTable(table, name, builtinTableFile(blockLen, keyLen));
    } else {
        path = settings.tablesDir + "/" + name;
        const int error = openTable(table, path.c_str());
        if (error != 0) {
            fail("cannot open the table file " + echoed(path) + ": " + failedCall(error));
            return false;
        }
    }
    request.tableRecords = KnownAnswerTableRecords;
    // The records come one after another from a single stream, so they must be read in this order:
    // the first TableEncryptionRecords are marked as encryption, the rest as decryption. The texts
    // go straight into the request that the child will receive.
    for (int k = 0; k < KnownAnswerTableRecords; ++k) {
        TableInput& in = request.table[k];
        in.encrypting = k < TableEncryptionRecords;
        TableRecordResult result;
        if (readTableRecord(table, keyLen, blockLen, in.keyText, in.in, result) != TABLE_RECORD_OK) {
            // k counts from 0 and the message from 1, so a failure at k = 0 names record 1.
            fail("the table file " + echoed(path.empty() ? name : path) + " cannot be read at record " +
                 std::to_string(k + 1));
            closeTable(table);
            return false;
        }
    }
    closeTable(table);
    return true;
}

// The note of a Monte Carlo section shortened by --level quick or computed
// in the implementation, or nothing.
std::string sectionNote(const SectionResult& s) {
    // The result begins with a space so that it can follow the record count directly. With 100
    // steps and records run in the implementation it reads " (shortened: 100 operations a record;
    // records run in the implementation)".
    std::string note;
    if (s.steps < MonteCarloSteps) note = "shortened: " + withCommas(s.steps) + " operations a record";
    if (s.computed != "block by block") note += (note.empty() ? "" : "; ") + s.computed;
    return note.empty() ? note : " (" + note + ")";
}

// Prints a section in up to two parts: the first difference with all that is known about it, and
// the way the child failed. Both can appear, since a child may fail after a record has differed. A
// section that is ok gets one line and returns early.
void printSection(const SectionResult& s) {
    const std::string name = sectionName(s.id);
    const char* file = ReportFiles[s.id.file].name;
    if (s.status == SectionResult::Status::Ok) {
        std::printf("%s: ok, %s record%s%s\n", name.c_str(), withCommas(s.records).c_str(),
                    s.records == 1 ? "" : "s", sectionNote(s).c_str());
        return;
    }
    if (s.first) {
        const RecordDifference& d = *s.first;
        const std::string at = d.index > 0 || s.id.file != 3 ? ", I=" + std::to_string(d.index) : "";
        // A line number above 0 points into the project's own report file. Without one there is no
        // place to name, and the section's note is printed instead.
        if (d.line > 0) {
            std::printf(
                "%s: DIFFERS%s (line %d of the project's %s%s)\n", name.c_str(), at.c_str(), d.line, file,
                s.id.blockLen != 128 ? (" for " + std::to_string(s.id.blockLen) + "-bit blocks").c_str()
                                     : "");
        } else {
            std::printf("%s: DIFFERS%s%s\n", name.c_str(), at.c_str(), sectionNote(s).c_str());
        }
        // Names the first operation of the chain that went wrong; 0 or less means that it is not
        // known or does not apply, and the line is left out.
        if (d.operation > 0) {
            std::printf("  %s%s: the chain differs from operation %s of %s\n", name.c_str(), at.c_str(),
                        withCommas(d.operation).c_str(), withCommas(s.steps).c_str());
        }
        for (const auto& [key, value] : d.inputs) std::printf("  %s=%s\n", key.c_str(), value.c_str());
        // A wrong result code is reported in place of the expected and received values, not beside
        // them.
        if (!d.resultFault.empty()) {
            std::printf("  the fault is the plug-in's result code: %s\n", d.resultFault.c_str());
        } else {
            std::printf("  expected %s=%s\n  received %s=%s\n", d.value.c_str(), d.expected.c_str(),
                        d.value.c_str(), d.received.c_str());
        }
        if (d.diagnosis) {
            for (const std::string& line : diagnosisLines(*d.diagnosis)) std::printf("  %s\n", line.c_str());
        }
        for (const std::string& line : d.withoutRoundStates) std::printf("  %s\n", line.c_str());
        if (!d.roundNote.empty()) std::printf("  %s\n", d.roundNote.c_str());
        for (const std::string& line : d.grid) std::printf("    %s\n", line.c_str());
        // The records compared after the first that differs; none when the
        // section ended there (ecb_iv.txt's one record, a Monte Carlo chain
        // stopped by a wrong result code), and then the line says nothing.
        const ReportKind kind = ReportFiles[s.id.file].kind;
        // Records of these kinds are numbered from 0, those of the others from 1, and the count of
        // later records has to allow for it.
        const bool fromZero = kind == ReportKind::IntermediateValue || kind == ReportKind::EcbMonteCarlo ||
                              kind == ReportKind::CbcMonteCarlo;
        // Two cases: 400 records numbered from 0 with the first difference at 0 leave 400 - 0 - 1
        // = 399 later ones; 128 records numbered from 1 with the first at 5 leave 128 - 4 - 1 =
        // 123.
        const int later = s.records - (d.index - (fromZero ? 0 : 1)) - 1;
        if (s.further >= 0 && later > 0) {
            std::printf("  further records that differ: %s of %s\n", withCommas(s.further).c_str(),
                        withCommas(later).c_str());
        }
    }
    // When a difference was printed above, the section has its heading already and only the reason
    // is added; otherwise a FAILED line comes first.
    if (!s.end.empty()) {
        if (!s.first && s.records == s.expectedRecords) {
            // Every record as expected; the child failed after them.
            std::printf("%s: FAILED after its %s record%s\n", name.c_str(), withCommas(s.records).c_str(),
                        s.records == 1 ? "" : "s");
        } else if (!s.first) {
            std::printf("%s: FAILED after %s of %s records\n", name.c_str(), withCommas(s.records).c_str(),
                        withCommas(s.expectedRecords).c_str());
        }
        std::printf("  %s\n", s.end.c_str());
    }
}

// test --diagnose: the component table of each pair chosen that the plug-in
// declares, probed one after the other.
int diagnosePairs(const Launch& launch, const HelloInfo& hello, const std::vector<std::int32_t>& blocks,
                  const std::vector<std::int32_t>& keys, TestResults& results, const std::string& jsonFile) {
    // A diagnosis works on round states, so the command ends here, before any pair is probed, when
    // there are none.
    if (!hello.hasRounds) {
        fail(results.plugin +
             " gives no round states, which a diagnosis needs (blockRounds, encrypt_rounds and "
             "decrypt_rounds, or a program's rounds); test without --diagnose names the first differing "
             "record instead");
        return ExitBadInput;
    }
    std::printf("Diagnosing %s: \"%s\", %s with round states%s\n", results.plugin.c_str(),
                escapedText(results.name).c_str(), results.kind.c_str(),
                hello.hasRoundKeys ? " and round keys" : "");
    results.diagnosed = true;
    int standard = 0;
    int faulty = 0;
    int other = 0;
    for (const std::int32_t b : blocks) {
        for (const std::int32_t k : keys) {
            // Undeclared pairs are passed over silently here because the caller has already put
            // them in notTested, which is printed after the tables.
            if ((hello.pairs & pairBit(k, b)) == 0) continue;
            diagnosis::Diagnosis d = diagnosePlugin(launch, k, b, hello.hasRoundKeys);
            for (const std::string& line : componentTableLines(d)) std::printf("%s\n", line.c_str());
            // Flushed after each pair, so that a table can be seen while the next pair is still
            // being probed.
            std::fflush(stdout);
            standard += d.outcome == diagnosis::Diagnosis::Outcome::Standard ? 1 : 0;
            faulty += d.outcome == diagnosis::Diagnosis::Outcome::Faults ? 1 : 0;
            other += d.outcome == diagnosis::Diagnosis::Outcome::Unexplained ||
                             d.outcome == diagnosis::Diagnosis::Outcome::Failed
                         ? 1
                         : 0;
            // Moved only now, after the lines and the three counts have been taken from it.
            results.diagnoses.push_back(std::move(d));
        }
    }
    for (const NotTested& n : results.notTested) {
        std::printf("not diagnosed: %s (%s)\n", n.what.c_str(), n.why.c_str());
    }
    // Empty when no pair chosen is declared. The flush puts the list above ahead of the error,
    // which goes out by another stream.
    if (results.diagnoses.empty()) {
        std::fflush(stdout);
        fail("the plug-in supports none of the key and block lengths chosen");
        return ExitBadInput;
    }
    std::printf("%d pairs as the standard, %d with faults, %d not explained or not probed\n", standard,
                faulty, other);
    std::fflush(stdout);
    if (!jsonFile.empty()) {
        std::string error;
        if (!writeTestJson(jsonFile, results, error)) {
            fail(error);
            return ExitBadInput;
        }
    }
    // A pair that could not be explained or probed fails the command just as a faulty one does.
    return faulty == 0 && other == 0 ? ExitOk : ExitFailed;
}

}  // namespace
}  // namespace plugin

int runPluginTest(const PluginTestSettings& settings) {
    // Response files are a test of their own: nothing below, not even the loading of the plug-in,
    // happens for them here.
    if (!settings.rspFiles.empty()) {
        return testResponseFiles(settings);
    }
    using namespace plugin;
    Launch launch;
    launch.helper = settings.helper.empty() ? helperExecutable() : settings.helper;
    // A program given with exec takes the place of the plug-in file, and the role set below tells
    // the helper which of the two it is to run.
    launch.plugin = settings.exec.empty() ? pluginFile(settings.plugin) : peerTarget(settings.exec);
    launch.timeout = std::chrono::seconds(settings.timeoutSeconds);
    launch.memoryMiB = settings.memoryMiB;
    const bool peer = !settings.exec.empty();
    if (peer) launch.role = "peer";
    HelloInfo hello;
    // This first child only reads the Hello. What it says, such as the kind, the pairs and the
    // round states, decides which sections are built and which extra checks run.
    if (const std::string why = loadPlugin(launch, hello); !why.empty()) {
        fail(why);
        return ExitBadInput;
    }

    // The kind is known only from the Hello, so this field is set after loading. It must be in
    // place before the worker threads start, because they share launch.
    launch.blockFunction = hello.kind == RV_KIND_BLOCK_FUNCTION;
    TestResults results;
    results.plugin = shownTarget(launch.plugin);
    results.name = hello.name;
    results.kind = hello.kind == PipePeerKind             ? "program over a pipe"
                   : hello.kind == RV_KIND_BLOCK_FUNCTION ? "block function"
                                                          : "cipher interface";
    results.hasRounds = hello.hasRounds;
    results.hasRoundKeys = hello.hasRoundKeys;
    results.innerLoop = hello.innerLoop;
    results.quick = settings.quick;
    results.pairs = hello.pairs;

    std::vector<int> files;
    for (int f = 0; f < ReportFileCount; ++f) {
        // No file named means that all are chosen.
        if (settings.files.empty() || std::find(settings.files.begin(), settings.files.end(),
                                                ReportFiles[f].name) != settings.files.end()) {
            files.push_back(f);
        }
    }
    const std::vector<std::int32_t> keys =
        settings.keyBits.empty() ? std::vector<std::int32_t>{128, 192, 256} : settings.keyBits;
    // Lengths given by the user are taken as they are, and their undeclared pairs drop out later
    // at the test of the pairs mask.
    std::vector<std::int32_t> blocks = settings.blockBits;
    if (blocks.empty()) {
        for (const std::int32_t b : KeyLengths) {
            for (const std::int32_t k : KeyLengths) {
                // One declared pair is enough for a block length, and the break keeps it from
                // being added twice. A plug-in with only a 128-bit key for 128-bit and 256-bit
                // blocks gives 128 and 256.
                if ((hello.pairs & pairBit(k, b)) != 0) {
                    blocks.push_back(b);
                    break;
                }
            }
        }
    }

    // Every pair not tested is named: those the plug-in does not declare,
    // and those -b and -k leave out.
    int notDeclared = 0;
    int leftOut = 0;
    for (const std::int32_t b : KeyLengths) {
        for (const std::int32_t k : KeyLengths) {
            const bool chosen =
                std::find(keys.begin(), keys.end(), k) != keys.end() &&
                (settings.blockBits.empty() || std::find(settings.blockBits.begin(), settings.blockBits.end(),
                                                         b) != settings.blockBits.end());
            // Not being declared is tested first, so a pair that is both undeclared and left out
            // is counted once, as undeclared.
            if ((hello.pairs & pairBit(k, b)) == 0) {
                results.notTested.push_back({pairName(k, b), "the plug-in does not declare the pair", k, b});
                ++notDeclared;
            } else if (!chosen) {
                results.notTested.push_back({pairName(k, b), "left out by -b or -k", k, b});
                ++leftOut;
            }
        }
    }
    // Placed after the loop above because the diagnosis also lists the pairs in notTested.
    if (settings.diagnose) {
        return diagnosePairs(launch, hello, blocks, keys, results, settings.jsonFile);
    }
    std::vector<std::unique_ptr<SectionRequest>> requests;
    // Block length, then file, then key length: this order is also the order of the output, since
    // results are printed by their index in requests.
    for (const std::int32_t b : blocks) {
        for (const int f : files) {
            // The sections of this kind compare round states, so they are not built when the
            // plug-in gives none.
            if (ReportFiles[f].kind == ReportKind::IntermediateValue && !hello.hasRounds) {
                continue;
            }
            for (const std::int32_t k : keys) {
                if ((hello.pairs & pairBit(k, b)) == 0) continue;
                // Held by pointer, so the growing vector moves pointers rather than the requests
                // with their table inputs.
                auto request = std::make_unique<SectionRequest>();
                request->file = static_cast<std::uint8_t>(f);
                request->keyLen = k;
                request->blockLen = b;
                if (settings.quick) {
                    request->monteCarloRecords = QuickMonteCarloRecords;
                    request->monteCarloSteps = QuickMonteCarloSteps;
                }
                // The tables are read here, before any worker starts, so a file that cannot be
                // read ends the command before the first section runs.
                if (ReportFiles[f].kind == ReportKind::Tables && !readTables(settings, k, b, *request)) {
                    return ExitBadInput;
                }
                requests.push_back(std::move(request));
            }
        }
    }
    if (!hello.hasRounds) {
        results.notTested.push_back(
            {"ecb_iv.txt",
             "the plug-in gives no round states, so the first differing round is not named either"});
    }
    // The path and the name are the user's and the plug-in's bytes: escaped.
    std::printf("Testing %s: \"%s\", %s%s%s\n", results.plugin.c_str(), escapedText(results.name).c_str(),
                results.kind.c_str(), hello.hasRounds ? " with round states" : " without round states",
                !peer             ? ""
                : hello.innerLoop ? ", Monte Carlo records run by the peer"
                                  : ", Monte Carlo operations sent block by block");
    if (settings.quick) {
        std::printf("Quick level: the Monte Carlo sections are shortened to %d records of %s operations\n",
                    QuickMonteCarloRecords, withCommas(QuickMonteCarloSteps).c_str());
    }
    if (requests.empty()) {
        // Every file chosen is ecb_iv.txt, of pairs the plug-in declares.
        const bool onlyRounds =
            !hello.hasRounds && !files.empty() &&
            std::all_of(files.begin(), files.end(),
                        [](int f) { return ReportFiles[f].kind == ReportKind::IntermediateValue; }) &&
            std::any_of(blocks.begin(), blocks.end(), [&](std::int32_t b) {
                // Tells the two reasons for an empty list apart: a declared pair among those
                // chosen means that only the missing round states stood in the way.
                return std::any_of(keys.begin(), keys.end(),
                                   [&](std::int32_t k) { return (hello.pairs & pairBit(k, b)) != 0; });
            });
        fail(onlyRounds
                 ? "the plug-in gives no round states, so ecb_iv.txt, the only file chosen, cannot be tested"
                 : "the plug-in supports none of the key and block lengths chosen");
        return ExitBadInput;
    }

    // The sections on `jobs` threads, each in a child of its own.
    const std::size_t count = requests.size();
    // One slot for each section, never resized, so a reference to a slot stays valid while workers
    // fill the others. An empty slot means that the result is not there yet.
    std::vector<std::optional<SectionResult>> done(count);
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    // The index of the earliest section that failed under --first-failure. It starts at count,
    // which no section's index reaches, so nothing is cut off until one fails.
    std::atomic<std::size_t> stopAfter{count};
    {
        // At least one thread, even for 0 jobs, and no more than there are sections: 8 jobs for 3
        // sections start 3 threads.
        const unsigned threads =
            std::max(1u, std::min<unsigned>(settings.jobs, static_cast<unsigned>(count)));
        // Declared inside this block, after the slots, the mutex and the counters, so that the
        // threads are joined at its end while all of those still exist.
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                // next++ gives each index to one worker, in rising order. An index past the
                // earliest failure ends the worker, while lower ones still run, so that the output
                // up to the failure has no gaps.
                for (std::size_t k = next++; k < count && k <= stopAfter; k = next++) {
                    SectionResult result = testSection(launch, *requests[k], !settings.firstFailure);
                    if (hello.kind == RV_KIND_BLOCK_FUNCTION) inBlockFunctionWords(result);
                    const ReportKind kind = ReportFiles[requests[k]->file].kind;
                    if (hello.innerLoop &&
                        (kind == ReportKind::EcbMonteCarlo || kind == ReportKind::CbcMonteCarlo)) {
                        result.computed = "records run in the implementation";
                    }
                    if (settings.firstFailure && result.status != SectionResult::Status::Ok) {
                        // Lowers stopAfter to k unless it is lower already. If section 7 fails and
                        // then section 4, it goes to 7 and then to 4; in the other order it stays
                        // at 4. A failed exchange reloads seen, so the comparison is made again
                        // with the newest value.
                        std::size_t seen = stopAfter.load();
                        while (k < seen && !stopAfter.compare_exchange_weak(seen, k)) {
                        }
                    }
                    // The result is stored after stopAfter was lowered. The printing loop wakes on
                    // this section and must already see the new limit, or it would go on to wait
                    // for a section that no worker will run.
                    const std::lock_guard lock(mutex);
                    done[k] = std::move(result);
                    ready.notify_all();
                }
            });
        }
        bool probed = false;
        // stopAfter only ever falls, so an index at or below it was also within the limit when a
        // worker took it, and its result will come. This is what lets the wait below end.
        for (std::size_t k = 0; k < count && k <= stopAfter; ++k) {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return done[k].has_value(); });
            SectionResult& section = *done[k];
            // One probe a run, of the first section (in output order) whose
            // values differ, when there are round states to probe.
            if (!probed && section.first && section.first->resultFault.empty()) {
                probed = true;
                // The probe can take long, and holding the lock would keep the workers from
                // storing their results. The slot is written by its worker only once, so section
                // can be used meanwhile.
                lock.unlock();
                if (hello.hasRounds) {
                    section.first->diagnosis =
                        diagnosePlugin(launch, section.id.keyLen, section.id.blockLen, hello.hasRoundKeys);
                } else {
                    section.first->withoutRoundStates = withoutRoundStatesLines(*requests[k], section);
                }
                lock.lock();
            }
            printSection(*done[k]);
            std::fflush(stdout);
            results.sections.push_back(*done[k]);
        }
        // Fewer sections than requests means that --first-failure cut the run short. A failure in
        // the very last section leaves this false.
        results.stoppedEarly = results.sections.size() < count;
    }

    // The interface conformance and the random cases, after the sections.
    bool extraFailed = false;
    // None of the extra checks run after a run that was cut short.
    if (!results.stoppedEarly) {
        results.strict = settings.strict;
        if (hello.kind == RV_KIND_CIPHER_INTERFACE) {
            results.conformance = testConformance(launch, settings.conformanceNull);
            const ConformanceResult& c = results.conformance;
            const std::string notRun = c.notRun > 0 ? ", " + std::to_string(c.notRun) + " not run" : "";
            // Calls as expected are those made less those with a note: 40 made with 2 notes print
            // 38. Calls never made are given apart as not run.
            std::printf("interface conformance: %d calls, %zu as expected%s%s\n", c.calls,
                        static_cast<std::size_t>(c.made) - c.notes.size(), notRun.c_str(),
                        settings.conformanceNull
                            ? ""
                            : " (calls through null pointers only with --conformance-null)");
            for (const ConformanceNote& n : c.notes) {
                std::printf("  %s: %s returned %s, expected %s\n    plugin.h: %s\n",
                            settings.strict ? "FAILED" : "note", n.call.c_str(), n.received.c_str(),
                            n.expected.c_str(), n.rule.c_str());
            }
            if (!c.end.empty()) std::printf("  FAILED: %s\n", c.end.c_str());
            // A child that failed always fails the test, while notes on result codes do so only
            // with --strict.
            extraFailed = !c.end.empty() || (settings.strict && !c.notes.empty());
        } else {
            results.notTested.push_back(
                {"interface conformance",
                 hello.kind == PipePeerKind
                     ? "a program over a pipe is called through the program's own "
                       "interface"
                     : "a block function is called through the program's own interface"});
        }
        // Two draws of 32 bits fill the upper and the lower half of the seed. The random cases and
        // the turns across pairs both use it.
        const unsigned long long seed =
            settings.seedGiven
                ? settings.seed
                : (static_cast<unsigned long long>(std::random_device{}()) << 32) ^ std::random_device{}();
        std::set<std::pair<std::int32_t, std::int32_t>> pairs;
        // Several files share a pair, and the set keeps it once, sorted by block length and then
        // key length. The block length stands first here, the reverse of the argument order in the
        // calls below.
        for (const auto& request : requests) pairs.insert({request->blockLen, request->keyLen});
        const bool blockFunction = hello.kind == RV_KIND_BLOCK_FUNCTION;
        std::printf(
            "multi-block cases: ECB and CBC of 1 to %d blocks, both directions, %s%s\n", MaxMultiBlocks,
            blockFunction ? "in place and apart" : "in place and apart, aligned and not",
            blockFunction ? " (the modes are the program's, around encrypt_block and decrypt_block)" : "");
        for (const auto& [b, k] : pairs) {
            MultiBlockResult r = testMultiBlockCases(launch, k, b, blockFunction);
            const std::string name = "multi-block cases, " + pairName(k, b);
            if (r.differing == 0 && r.end.empty()) {
                std::printf("%s: ok, %d cases\n", name.c_str(), r.cases);
            } else {
                // Differing cases and a failed child are printed apart, because one pair can have
                // both; either one fails the whole test.
                if (r.differing > 0) {
                    std::printf("%s: DIFFERS in %d of %d cases\n", name.c_str(), r.differing, r.cases);
                }
                for (const std::string& line : r.findings) std::printf("  %s\n", line.c_str());
                for (const std::string& line : r.first) std::printf("  %s\n", line.c_str());
                if (!r.end.empty()) std::printf("%s: FAILED\n  %s\n", name.c_str(), r.end.c_str());
                extraFailed = true;
            }
            std::fflush(stdout);
            results.multiBlock.push_back(std::move(r));
        }
        if (settings.randomCount > 0) {
            results.seed = seed;
            results.randomCount = settings.randomCount;
            // The seed is printed even when it was drawn here, so that the same cases can be asked
            // for again.
            std::printf("random cases: %d per pair, seed %llu (repeat with --seed %llu)\n",
                        settings.randomCount, results.seed, results.seed);
            for (const auto& [b, k] : pairs) {
                RandomResult r = testRandomCases(launch, k, b, results.seed, settings.randomCount);
                const std::string name = "random cases, " + pairName(k, b);
                if (r.differing == 0 && r.end.empty()) {
                    std::printf("%s: ok, %d cases\n", name.c_str(), r.cases);
                } else {
                    if (r.differing > 0) {
                        std::printf("%s: DIFFERS in %d of %d cases\n", name.c_str(), r.differing, r.cases);
                    }
                    for (const std::string& line : r.first) std::printf("  %s\n", line.c_str());
                    if (!r.end.empty()) std::printf("%s: FAILED\n  %s\n", name.c_str(), r.end.c_str());
                    extraFailed = true;
                }
                std::fflush(stdout);
                results.random.push_back(std::move(r));
            }
        }
        // One child for every pair in turn: state one length leaves behind.
        if (pairs.size() >= 2) {
            std::vector<std::pair<std::int32_t, std::int32_t>> tested;
            // Turned round from block and key to key and block, the order in which the turns take
            // them.
            for (const auto& [b, k] : pairs) tested.push_back({k, b});
            const TurnsRequest turns = turnsOver(tested, seed);
            // A reference into results, so that the assignment below also records the outcome for
            // the summary and the JSON file.
            PairsResult& p = results.statePairs;
            p = testStateAcrossPairs(launch, turns, static_cast<int>(tested.size()));
            if (p.first.empty() && p.end.empty()) {
                std::printf("state across pairs: ok, %d turns over %d pairs\n", p.turns, p.pairs);
            } else {
                if (!p.first.empty()) std::printf("state across pairs: DIFFERS\n");
                for (const std::string& line : p.first) std::printf("  %s\n", line.c_str());
                if (!p.end.empty()) std::printf("state across pairs: FAILED\n  %s\n", p.end.c_str());
                extraFailed = true;
            }
            std::fflush(stdout);
        } else {
            results.notTested.push_back({"state across pairs", "one pair is tested"});
        }
    }

    int ok = 0;
    int differ = 0;
    int ended = 0;
    for (const SectionResult& s : results.sections) {
        ok += s.status == SectionResult::Status::Ok ? 1 : 0;
        differ += s.status == SectionResult::Status::Differs ? 1 : 0;
        // Whatever is neither ok nor a difference counts as ended, so the three counts add up to
        // the sections that ran.
        ended += s.status != SectionResult::Status::Ok && s.status != SectionResult::Status::Differs ? 1 : 0;
    }
    for (const NotTested& n : results.notTested) {
        std::printf("not tested: %s (%s)\n", n.what.c_str(), n.why.c_str());
    }
    if (results.stoppedEarly) {
        std::printf("not tested: %zu later sections (--first-failure)\n", count - results.sections.size());
    }
    std::string extras;
    if (!results.conformance.notes.empty() || !results.conformance.end.empty()) {
        // The last part tells whether the child stopped before all calls were made or failed once
        // they were done.
        extras += "; conformance: " + std::to_string(results.conformance.notes.size()) +
                  (settings.strict ? " failed" : " notes") +
                  (results.conformance.end.empty()                        ? ""
                   : results.conformance.made < results.conformance.calls ? ", stopped"
                                                                          : ", failed after its calls");
    }
    // Counts pairs, not cases: a pair with five differing cases adds 1, and so does one whose
    // child failed without any difference.
    int multiFailed = 0;
    for (const MultiBlockResult& r : results.multiBlock)
        multiFailed += r.differing > 0 || !r.end.empty() ? 1 : 0;
    if (multiFailed > 0) {
        extras += "; multi-block cases failed for " + std::to_string(multiFailed) + " of " +
                  std::to_string(results.multiBlock.size()) + " pairs";
    }
    int randomFailed = 0;
    for (const RandomResult& r : results.random) randomFailed += r.differing > 0 || !r.end.empty() ? 1 : 0;
    if (randomFailed > 0) {
        extras += "; random cases failed for " + std::to_string(randomFailed) + " of " +
                  std::to_string(results.random.size()) + " pairs";
    }
    if (!results.statePairs.first.empty() || !results.statePairs.end.empty()) {
        extras += "; state across pairs failed";
    }
    const auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Measured against all sections planned, not those that ran. If --first-failure ends 60
    // sections at the tenth, this reads "9 of 60 sections ok, 1 differ, 0 crashed, hung or
    // failed".
    std::string totals = std::to_string(ok) + " of " + std::to_string(count) + " sections ok";
    if (ok != static_cast<int>(count)) {
        totals +=
            ", " + std::to_string(differ) + " differ, " + std::to_string(ended) + " crashed, hung or failed";
    }
    if (notDeclared > 0) totals += "; " + plural(notDeclared, "pair", "pairs") + " not declared";
    if (leftOut > 0) totals += "; " + plural(leftOut, "pair", "pairs") + " left out by -b or -k";
    std::printf("%s%s\n", totals.c_str(), extras.c_str());
    // ok is compared here with the sections that ran, so stoppedEarly has to be tested as well.
    // Pairs not declared or left out do not count against the plug-in.
    const bool passed =
        ok == static_cast<int>(results.sections.size()) && !results.stoppedEarly && !extraFailed;
    if (settings.quick && passed) {
        std::printf(
            "quick level passed: the full Monte Carlo sections (400 records of 10,000 operations) "
            "were not run\n");
    }
    std::fflush(stdout);
    // Written last, when results is complete and the text output has been flushed. If the file
    // cannot be written, the exit code says bad input even when every check passed.
    if (!settings.jsonFile.empty()) {
        std::string error;
        if (!writeTestJson(settings.jsonFile, results, error)) {
            fail(error);
            return ExitBadInput;
        }
    }
    return passed ? ExitOk : ExitFailed;
}

}  // namespace rijndael
