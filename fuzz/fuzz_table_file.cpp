// Fuzz target: the table reader and tablesKAT on arbitrary table-file bytes
// (no line ends, LF only, 0x1A and NUL anywhere, very long lines, fewer than
// 128 records). The first input byte picks the key length; the rest is the file.
//
// Both are compared with a model of the format written here from scratch:
// - readTableRecord, record after record over a memory stream, must give the
//   model's status, key text, block bytes, failing byte and end-of-file state;
// - tablesKAT must end as the model says: having written every line of the
//   section as it must be (blocks against an independent AES) and " done.", or
//   through the process exit with code 1, the right message on the console
//   and the report holding exactly the records before the bad one.
// tablesKAT ends the process on a bad table. So where the model says the run
// ends, tablesKAT runs in a forked child whose exit code and files are then
// compared; where it says the section completes, it runs here, with a stop
// hook that turns an unexpected end of the run into a failure of this input.
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "driver/console.h"
#include "driver/sections.h"
#include "driver/table_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace rijndael;
using namespace rijndael::fuzz;

constexpr std::int32_t BlockLen = 128;
constexpr int BlockBytes = BlockLen / 8;
constexpr int Records = 128;
constexpr char EndMark = 0x1A;

// The model reader: a position in the bytes and the sticky end of the file.
struct ModelStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    bool atEnd = false;
};

char modelRead(ModelStream& s) {
    if (s.atEnd || s.position >= s.size || s.data[s.position] == std::uint8_t(EndMark)) {
        s.atEnd = true;
        return EndMark;  // a 0x1A in the file is left where it is
    }
    return char(s.data[s.position++]);
}

struct ModelRecord {
    int status = TABLE_RECORD_OK;
    std::string key;  // keyLen / 4 characters as read
    std::uint8_t block[BlockBytes] = {};
    int byteIndex = -1;
    std::string badText;
};

ModelRecord modelRecord(ModelStream& s, std::int32_t keyLen) {
    ModelRecord r;
    for (int k = 0; k < keyLen / 4; ++k) r.key += modelRead(s);
    for (int j = 0; j < BlockBytes; ++j) {
        modelRead(s);  // separator
        const char high = modelRead(s);
        const char low = modelRead(s);
        if (hexDigitValue(high) < 0 || hexDigitValue(low) < 0) {
            r.status = TABLE_BAD_BYTE;
            r.byteIndex = j;
            r.badText = std::string("$") + high + low;
            return r;
        }
        r.block[j] = std::uint8_t(hexDigitValue(high) * 16 + hexDigitValue(low));
    }
    // The rest of the line: up to and including CR, then one LF if it follows.
    char c;
    do {
        c = modelRead(s);
    } while (c != '\r' && !s.atEnd);
    if (c == '\r') {
        // A look at the next character; the end of the file met there stays met.
        if (modelRead(s) != '\n' && !s.atEnd) --s.position;
    }
    return r;
}

bool isHexText(const std::string& text) {
    for (char c : text) {
        if (hexDigitValue(c) < 0) return false;
    }
    return true;
}

void checkReader(const std::uint8_t* file, std::size_t size, std::int32_t keyLen) {
    FILE* memory = fmemopen(const_cast<std::uint8_t*>(file), size, "rb");
    FUZZ_CHECK(memory != nullptr, "fmemopen failed");
    TableStream table;
    table.file = memory;
    table.name = "table";
    ModelStream model{file, size};

    for (int record = 1; record <= Records; ++record) {
        const ModelRecord expected = modelRecord(model, keyLen);
        char keyText[MaxKeyTextLength + 1];
        std::memset(keyText, '#', sizeof keyText);
        std::uint8_t block[BlockBytes] = {};
        TableRecordResult result;
        const int status = readTableRecord(table, keyLen, BlockLen, keyText, block, result);

        FUZZ_CHECK(status == expected.status, "record %d: status %d, expected %d", record, status,
                   expected.status);
        FUZZ_CHECK(std::memcmp(keyText, expected.key.data(), expected.key.size()) == 0 &&
                       keyText[expected.key.size()] == '\0',
                   "record %d: key text %s, expected %s", record,
                   hex(keyText, expected.key.size() + 1).c_str(),
                   hex(expected.key.data(), expected.key.size()).c_str());
        FUZZ_CHECK(table.atEnd == model.atEnd, "record %d: end of file %d, expected %d", record, table.atEnd,
                   model.atEnd);
        if (status != TABLE_RECORD_OK) {
            // The characters may be NUL: compared as three bytes and a terminator.
            FUZZ_CHECK(
                result.byteIndex == expected.byteIndex &&
                    std::memcmp(result.badText, expected.badText.data(), 3) == 0 && result.badText[3] == '\0',
                "record %d: bad byte %d %s, expected %d %s", record, result.byteIndex,
                hex(result.badText, 4).c_str(), expected.byteIndex, hex(expected.badText.data(), 3).c_str());
            break;
        }
        FUZZ_CHECK(std::memcmp(block, expected.block, BlockBytes) == 0, "record %d: block %s, expected %s",
                   record, hex(block, BlockBytes).c_str(), hex(expected.block, BlockBytes).c_str());
        // Where the next record starts; a 0x1A left unread stays in the stream.
        if (!model.atEnd) {
            FUZZ_CHECK(std::size_t(std::ftell(memory)) == model.position,
                       "record %d: next record at %ld, expected %zu", record, std::ftell(memory),
                       model.position);
        }
    }
    std::fclose(memory);
}

std::string blockLine(const char* name, const std::uint8_t* block) {
    return std::string(name) + "=" + hex(block, BlockBytes) + "\r\n";
}

// Text read from the file as a message shows it: every byte outside ' '..'~'
// as a backslash, 'x' and two upper-case digits, NUL included.
std::string shownText(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c >= ' ' && c <= '~') {
            text += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(std::uint8_t(c)));
            text += escaped;
        }
    }
    return text;
}

// What tablesKAT must leave: its exit code, the console text and the report.
struct Outcome {
    int exitCode = 0;
    std::string console;
    std::string report;
};

Outcome modelTablesKAT(const std::uint8_t* file, std::size_t size, std::int32_t keyLen,
                       const char* tableName) {
    Outcome out;
    out.console = "Executing Tables KAT (key " + std::to_string(keyLen) + "): ";
    out.report = "\r\n==========\r\n\r\nKEYSIZE=" + std::to_string(keyLen) + "\r\n\r\n";
    ModelStream model{file, size};
    const std::string where = std::string(tableName) + ", record ";
    for (int record = 1; record <= Records; ++record) {
        const ModelRecord r = modelRecord(model, keyLen);
        if (r.status == TABLE_BAD_BYTE) {
            // No prompt: the run ends at once.
            out.console += where + std::to_string(record) + ": '" + shownText(r.badText) +
                           "' is not a valid integer value\r\n";
            out.exitCode = 1;
            return out;
        }
        if (!isHexText(r.key)) {
            out.console += where + std::to_string(record) + ": the key text '" + shownText(r.key) +
                           "' is not hexadecimal (makeKey error " + std::to_string(ERR_KEY_MATERIAL) +
                           ")\r\n* hit <enter> to exit...\r\n";
            out.exitCode = 1;
            return out;
        }
        std::uint8_t key[32];
        for (int i = 0; i < keyLen / 8; ++i) {
            key[i] = std::uint8_t(hexDigitValue(r.key[2 * i]) * 16 + hexDigitValue(r.key[2 * i + 1]));
        }
        std::uint8_t result[BlockBytes];
        const bool encrypting = record <= Records / 2;
        aesProcess(encrypting, false, key, keyLen, nullptr, r.block, BlockBytes, result);
        out.report += "\r\nI=" + std::to_string(record) + "\r\nKEY=" + r.key + "\r\n";
        out.report += encrypting ? blockLine("PT", r.block) + blockLine("CT", result)
                                 : blockLine("PT", result) + blockLine("CT", r.block);
    }
    out.console += " done.\r\n";
    return out;
}

std::string contents(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    off_t at = 0;
    while ((got = pread(fd, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, std::size_t(got));
        at += got;
    }
    return text;
}

// Memory files for the console (standard output) and the report.
int consoleFd = -1;
int reportFd = -1;

// A sanitizer finding in the child must not pass for the exit code 1 of a
// run that ended on a bad table.
constexpr int SanitizerFinding = 86;

void endedUnexpectedly() {
    FUZZ_CHECK(false, "tablesKAT ended the run; the model expects the section to complete");
}

// Runs tablesKAT in a child process and returns its exit code: what the run
// ends with, or 0 when the section completes.
int exitCodeOfChild(ReportStream& report, std::int32_t keyLen, TableStream& table) {
    const pid_t child = fork();
    FUZZ_CHECK(child >= 0, "cannot fork");
    if (child == 0) {
        __sanitizer_set_death_callback([] { _exit(SanitizerFinding); });
        tablesKAT(report, builtinCipher(), BlockLen, keyLen, table);
        std::fflush(report.file);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    FUZZ_CHECK(waitpid(child, &status, 0) == child, "cannot wait for the child");
    FUZZ_CHECK(WIFEXITED(status) && WEXITSTATUS(status) != SanitizerFinding,
               "the child running tablesKAT failed (status %d)", status);
    return WEXITSTATUS(status);
}

void checkTablesKAT(const std::uint8_t* file, std::size_t size, std::int32_t keyLen) {
    const char* tableName = keyLen == 128 ? "table.128" : keyLen == 192 ? "table.192" : "table.256";
    const Outcome expected = modelTablesKAT(file, size, keyLen, tableName);

    std::fflush(stdout);
    FUZZ_CHECK(ftruncate(consoleFd, 0) == 0 && ftruncate(reportFd, 0) == 0 &&
                   lseek(consoleFd, 0, SEEK_SET) == 0 && lseek(reportFd, 0, SEEK_SET) == 0,
               "cannot empty the memory files");
    ReportStream report;
    report.file = fdopen(dup(reportFd), "wb");
    report.name = "ecb_tbl.txt";
    TableStream table;
    table.file = fmemopen(const_cast<std::uint8_t*>(file), size, "rb");
    table.name = tableName;
    FUZZ_CHECK(report.file != nullptr && table.file != nullptr, "cannot open the streams");

    int exitCode = 0;
    if (expected.exitCode == 0) {
        setStopHook(endedUnexpectedly);
        tablesKAT(report, builtinCipher(), BlockLen, keyLen, table);
        setStopHook(nullptr);
        std::fflush(report.file);
    } else {
        // What the child did not flush is lost, as at a real end of the run.
        exitCode = exitCodeOfChild(report, keyLen, table);
    }
    std::fflush(stdout);
    const std::string console = contents(consoleFd);
    const std::string written = contents(reportFd);
    std::fclose(table.file);
    std::fclose(report.file);

    FUZZ_CHECK(console == expected.console, "console (key %d):\n  %s\nexpected\n  %s", keyLen,
               hex(console.data(), console.size()).c_str(),
               hex(expected.console.data(), expected.console.size()).c_str());
    FUZZ_CHECK(exitCode == expected.exitCode, "exit code %d, expected %d", exitCode, expected.exitCode);
    if (written != expected.report) {
        std::size_t at = 0;
        while (at < written.size() && at < expected.report.size() && written[at] == expected.report[at]) ++at;
        FUZZ_CHECK(
            false,
            "report (key %d, %zu bytes, %zu expected) differs from byte %zu: ...%s... expected ...%s...",
            keyLen, written.size(), expected.report.size(), at, written.substr(at, 60).c_str(),
            expected.report.substr(at, 60).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    consoleFd = memfd_create("console", 0);
    reportFd = memfd_create("report", 0);
    // The final wait reads standard input: at its end at once. The console
    // goes to memory; libFuzzer writes only to standard error.
    std::freopen("/dev/null", "rb", stdin);
    std::fflush(stdout);
    return consoleFd >= 0 && reportFd >= 0 && dup2(consoleFd, STDOUT_FILENO) >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int32_t keyLen = data[0] % 3 == 0 ? 128 : data[0] % 3 == 1 ? 192 : 256;
    checkReader(data + 1, size - 1, keyLen);
    checkTablesKAT(data + 1, size - 1, keyLen);
    return 0;
}
