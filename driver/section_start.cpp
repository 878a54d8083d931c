/*
 * Opens a known-answer section in three places in turn: the progress text on the console, the
 * header and opening lines in the report, then the same opening values to the sink if there is
 * one. A separate check ends the run when a cipher lacks a key and block length pair.
 */
#include "driver/section_start.h"

#include <cstdio>
#include <string>

#include "driver/console.h"
#include "formats/text/text_layout.h"

namespace rijndael {

void writeKnownAnswerProgress(const char* test, std::int32_t keyLen) {
    char text[96];
    // snprintf cuts a long test name to fit the buffer instead of overrunning it.
    std::snprintf(text, sizeof text, "Executing %s (key %d): ", test, static_cast<int>(keyLen));
    progressWrite(text);
}

void startKnownAnswerSection(ReportStream& report, const ReportLayout& layout, const char* test,
                             std::int32_t keyLen, std::int32_t blockLen, const RecordValues& opening,
                             RecordSink* sink) {
    writeKnownAnswerProgress(test, keyLen);
    writeText(report, sectionHeaderText(layout, keyLen).c_str());
    flushReport(report);
    for (const LineLayout* line : layout.sectionLines) {
        writeLayoutLine(report, *line, opening, blockLen);
    }
    if (sink != nullptr) {
        sink->beginSection(keyLen, opening);
    }
}

void requirePair(const CipherImplementation& cipher, std::int32_t keyLen, std::int32_t blockLen) {
    // pairs is a bit mask, and a single set bit is enough to accept the combination.
    if ((cipher.pairs & pairBit(keyLen, blockLen)) != 0) {
        return;
    }
    const std::string message = std::string("The cipher ") + cipher.name + " does not support " +
                                std::to_string(keyLen) + "-bit keys with " + std::to_string(blockLen) +
                                "-bit blocks";
    fatalMessage(message.c_str());
}

}  // namespace rijndael
