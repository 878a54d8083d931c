/*
 * Tests a plug-in against response files: all files are read and checked first, then the plug-in
 * is loaded once in a child to learn its key and block pairs, and each file with a declared pair
 * is answered by a further child into a scratch directory. The answer is read back by the same
 * reader as the file and the two are compared by position. A failure with one file is counted and
 * the loop goes on, so the scratch directory is removed and the totals printed at the end.
 */
#include "plugin_host/rsp_test.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "formats/cavp/cavp_reader.h"
#include "formats/cavp/cavp_test_records.h"
#include "messages/messages.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/plugin_sections.h"

namespace rijndael {

namespace {

namespace fs = std::filesystem;
using namespace plugin;

void fail(const std::string& text) {
    sayError(TestCommand, text);
}

// The whole file; 0, or the errno of the open or read that failed (a
// directory opens and fails its first read).
int readBytes(const std::string& path, std::string& bytes) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) return errno;
    char buffer[1 << 16];
    // Cleared so that a value left by an earlier call is not taken for the cause of a failed read;
    // a failure that sets nothing becomes EIO below.
    errno = 0;
    // fread gives 0 both at the end of the file and on an error, so ferror decides after the loop
    // which it was.
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
        bytes.append(buffer, got);
    }
    return std::ferror(in.get()) != 0 ? (errno != 0 ? errno : EIO) : 0;
}

// Used for the files given and for the plug-in's answers alike. It prints its own message on
// failure, and `file` is assigned only when every check has passed.
bool readResponse(const std::string& path, cavp::File& file) {
    std::string bytes;
    if (const int error = readBytes(path, bytes); error != 0) {
        fail(cannotRead(path, error));
        return false;
    }
    const cavp::ReadResult read = cavp::readFile(bytes);
    if (!read.ok) {
        fail(cavp::located(echoed(path), read.error));
        return false;
    }
    // As respond refuses it, which the child answering it runs.
    if (isKnownAnswerTest(read.file.suite.test)) {
        const std::vector<cavp::RecordFault> faults = cavp::testRecordFaults(read.file);
        if (!faults.empty()) {
            fail(cavp::located(echoed(path), {faults.front().line, cavp::faultText(faults.front())}));
            return false;
        }
    }
    for (const cavp::Section& section : read.file.sections) {
        for (const cavp::Record& record : section.records) {
            // One missing result refuses the whole file, so compare can rely on each expected
            // record having bytes to compare with.
            if (!cavp::resultOf(section, record).present()) {
                fail(cavp::located(echoed(path),
                                   {record.line, "a record without its result: not a response file"}));
                return false;
            }
        }
    }
    file = read.file;
    return true;
}

std::string lowerHex(const std::vector<std::uint8_t>& bytes) {
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

// The direction swaps the two names: encryption takes PLAINTEXT and results in CIPHERTEXT,
// decryption the reverse.
const char* dataName(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "PLAINTEXT" : "CIPHERTEXT";
}
const char* resultName(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "CIPHERTEXT" : "PLAINTEXT";
}

// Compares the answer with the file, record by record in order; prints the
// first record that differs and returns false when any does.
bool compare(const std::string& path, const cavp::File& expected, const cavp::File& received) {
    std::size_t records = 0;
    std::size_t differing = 0;
    bool shown = false;
    for (std::size_t s = 0; s < expected.sections.size(); ++s) {
        const cavp::Section& want = expected.sections[s];
        // Sections and records are matched by index. Where the answer is shorter the pointer stays
        // null, and the record counts as differing instead of being skipped.
        const cavp::Section* got = s < received.sections.size() ? &received.sections[s] : nullptr;
        for (std::size_t r = 0; r < want.records.size(); ++r) {
            ++records;
            const cavp::Record& record = want.records[r];
            const cavp::Record* answer =
                got != nullptr && r < got->records.size() ? &got->records[r] : nullptr;
            const std::vector<std::uint8_t>& wanted = cavp::resultOf(want, record).bytes;
            if (answer != nullptr && cavp::resultOf(*got, *answer).bytes == wanted) {
                continue;
            }
            ++differing;
            // Later differences are counted but not printed, so a Monte Carlo chain that goes
            // wrong early does not fill the console.
            if (shown) continue;
            shown = true;
            const char* section = want.direction == DIR_ENCRYPT ? "[ENCRYPT]" : "[DECRYPT]";
            std::printf("%s:%zu: DIFFERS, %s COUNT = %d\n", echoed(path).c_str(), record.line, section,
                        record.count);
            std::printf("  KEY = %s\n", lowerHex(record.key.bytes).c_str());
            if (record.iv.present()) std::printf("  IV = %s\n", lowerHex(record.iv.bytes).c_str());
            std::printf("  %s = %s\n", dataName(want.direction),
                        lowerHex(cavp::dataOf(want, record).bytes).c_str());
            std::printf("  expected %s = %s\n", resultName(want.direction), lowerHex(wanted).c_str());
            if (answer == nullptr) {
                std::printf("  received no such record\n");
            } else {
                std::printf("  received %s = %s\n", resultName(want.direction),
                            lowerHex(cavp::resultOf(*got, *answer).bytes).c_str());
            }
        }
    }
    if (differing == 0) {
        std::printf("%s: ok, %zu records\n", echoed(path).c_str(), records);
        return true;
    }
    std::printf("  records that differ: %zu of %zu\n", differing, records);
    return false;
}

}  // namespace

int testResponseFiles(const PluginTestSettings& settings) {
    std::vector<cavp::File> files(settings.rspFiles.size());
    bool unread = false;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The read stands left of the ||, so it runs even after an earlier file failed, and one
        // run reports every unreadable file. The other order would stop reading at the first.
        unread = !readResponse(settings.rspFiles[k], files[k]) || unread;
    }
    if (unread) return ExitBadInput;

    Launch launch;
    launch.helper = settings.helper.empty() ? helperExecutable() : settings.helper;
    // settings.exec already holds the program with its arguments, and an empty one means that a
    // plug-in file was named.
    launch.plugin = settings.exec.empty() ? pluginFile(settings.plugin) : peerTarget(settings.exec);
    launch.timeout = std::chrono::seconds(settings.timeoutSeconds);
    launch.memoryMiB = settings.memoryMiB;
    HelloInfo hello;
    if (const std::string why = loadPlugin(launch, hello); !why.empty()) {
        fail(why);
        return ExitBadInput;
    }

    // mkdtemp needs the six X at the end and replaces them in this string, which is why the path
    // is built from it only after the call.
    std::string scratchName = (fs::temp_directory_path() / "rijndael-vectors-rsp-XXXXXX").string();
    if (mkdtemp(scratchName.data()) == nullptr) {
        fail("cannot make a temporary directory in " + echoed(fs::temp_directory_path().string()) + ": " +
             failedCall(errno));
        return ExitBadInput;
    }
    const fs::path scratch = scratchName;
    int tested = 0;
    int failed = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string& path = settings.rspFiles[k];
        const ValidationSuite& suite = files[k].suite;
        // The greeting's `pairs` has a bit for each declared pair of key and block length. An
        // undeclared pair is no failure: the file is left out of `tested` and shown as not tested.
        if ((hello.pairs & pairBit(suite.keyLen, suite.blockLen)) == 0) {
            std::printf("%s: not tested: the plug-in does not declare %d-bit keys with %d-bit blocks\n",
                        echoed(path).c_str(), suite.keyLen, suite.blockLen);
            continue;
        }
        ++tested;
        // One child per file, answering into a directory of its own.
        const fs::path out = scratch / std::to_string(k);
        // Flushed so that the results printed so far come before anything the child prints on the
        // same output.
        std::fflush(stdout);
        std::vector<std::string> args{"--respond", launch.plugin, "-q", "-o", out.string()};
        const std::vector<std::string> from = pathsFromHere();
        args.insert(args.end(), from.begin(), from.end());
        args.insert(args.end(), {"--", path});
        const WorkEnd run = runWork(launch.helper, args, launch.limits());
        // Two kinds of failure: a child that finished with a nonzero code, and one whose run was
        // cut short, which is described by how it ended.
        if (!run.done || run.code != 0) {
            ++failed;
            std::printf("%s: FAILED: %s\n", echoed(path).c_str(),
                        run.done ? "the plug-in's answer failed (its message is above)"
                                 : ("the plug-in's run " + run.end.describe(launch.timeout)).c_str());
            continue;
        }
        cavp::File answer;
        std::error_code error;
        // The error_code form reports a directory that is missing instead of throwing. The test
        // below checks the error and the empty case before it touches the first entry.
        fs::directory_iterator entries(out, error);
        if (error || entries == fs::directory_iterator() || !readResponse(entries->path().string(), answer)) {
            ++failed;
            std::printf("%s: FAILED: the plug-in's run wrote no answer\n", echoed(path).c_str());
            continue;
        }
        if (!compare(path, files[k], answer)) {
            ++failed;
        }
    }
    // A failed removal is ignored, since leftover scratch files do not change what the test found.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // Each tested file adds at most one to `failed`. With 5 files, 4 tested and 1 failed, this
    // prints 3 ok, 1 failed and 1 not tested.
    std::printf("%d files ok, %d differ or failed, %d not tested\n", tested - failed, failed,
                static_cast<int>(files.size()) - tested);
    // Without this case a run that tested nothing would have no failures and end with ExitOk.
    if (tested == 0) {
        fail("the plug-in declares the pair of none of the files");
        return ExitBadInput;
    }
    return failed == 0 ? ExitOk : ExitFailed;
}

}  // namespace rijndael
