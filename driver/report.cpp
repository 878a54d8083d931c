// Report streams on stdio: fopen in binary mode so that the CR LF line ends are
// written as they stand, and every result checked, so that a report that did
// not reach the disk ends the run instead of passing for a good one.
#include "driver/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "formats/text/text_layout.h"
#include "text/hex.h"

namespace rijndael {

const int CurrentDirectory = AT_FDCWD;

namespace {

// The console line of a failed report operation: "<what> report file <name>: <reason>".
[[noreturn]] void reportFailure(const char* what, const ReportStream& report, int error) {
    const std::string message =
        std::string(what) + " report file " + report.name + ": " + std::strerror(error);
    fatalMessage(message.c_str());
}

void writeBytes(ReportStream& report, const char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    errno = 0;
    if (std::fwrite(bytes, 1, count, report.file) != count) {
        reportFailure("Cannot write", report, errno != 0 ? errno : EIO);
    }
}

}  // namespace

void openReport(ReportStream& report, const char* name, int directory) {
    report.name = name;
    errno = 0;
    // Binary mode: the CR LF line ends are written as they stand.
    const int fd = ::openat(directory, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    report.file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (report.file == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        if (fd >= 0) {
            ::close(fd);
        }
        reportFailure("Cannot create", report, error);
    }
}

void closeReport(ReportStream& report) {
    std::FILE* file = report.file;
    report.file = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) {
        reportFailure("Cannot close", report, errno != 0 ? errno : EIO);
    }
}

void writeText(ReportStream& report, const char* text) {
    writeBytes(report, text, std::strlen(text));
}

void writeLine(ReportStream& report, const char* text) {
    writeText(report, text);
    writeBytes(report, "\r\n", 2);
}

void flushReport(ReportStream& report) {
    errno = 0;
    if (std::fflush(report.file) != 0) {
        reportFailure("Cannot write", report, errno != 0 ? errno : EIO);
    }
}

void writeBlockLine(ReportStream& report, const std::uint8_t* block, std::int32_t bits, const char* name) {
    writeText(report, name);
    writeBytes(report, "=", 1);
    // Digits go out in pieces of Chunk bytes, so any bit count fits the buffer.
    constexpr int Chunk = 32;
    char digits[2 * Chunk + 1];
    const int count = bits / 8;
    for (int done = 0; done < count; done += Chunk) {
        const int piece = count - done < Chunk ? count - done : Chunk;
        bytesToHex(digits, block + done, piece);
        writeBytes(report, digits, 2 * static_cast<std::size_t>(piece));
    }
    writeBytes(report, "\r\n", 2);
    flushReport(report);
}

void writeLayoutLine(ReportStream& report, const LineLayout& line, const RecordValues& values,
                     std::int32_t blockLen) {
    const std::string text = lineText(line, valueText(line, values, blockLen));
    writeBytes(report, text.data(), text.size());
    if (line.flushed) {
        flushReport(report);
    }
}

}  // namespace rijndael
