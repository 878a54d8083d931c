// The intermediate-value section: the lines of the states that records/
// computes after every round of one encryption and of its decryption.
#include <cstdio>

#include "records/known_answer_records.h"
#include "records/record_sink.h"
#include "driver/section_start.h"
#include "driver/sections.h"

namespace rijndael {

void intermediateValueKAT(ReportStream& report, const CipherImplementation& cipher,
                          std::int32_t keyLen, std::int32_t blockLen, RecordSink* sink) {
    const int Nr = intermediateRounds(keyLen, blockLen);
    if (Nr == 0) {
        writeKnownAnswerProgress("Intermediate value KAT", keyLen);
        return;
    }
    startKnownAnswerSection(report, "Intermediate value KAT", keyLen, "\r\n", sink);
    char text[128];

    char keyText[MaxKeyTextLength + 1];
    std::uint8_t pt[MaxBlockBytes] = {};
    intermediateValueInputs(keyText, pt, keyLen, blockLen);
    const IntermediateValues values = intermediateValues(cipher, keyLen, blockLen, keyText, pt);
    char name[16];

    std::snprintf(text, sizeof text, "KEY=%s", keyText);
    writeLine(report, text);
    writeLine(report, "\r\nIntermediate Ciphertext Values (Encryption)\r\n");
    writeBlockLine(report, pt, blockLen, "PT");
    for (int r = 1; r < Nr; ++r) {
        std::snprintf(name, sizeof name, "CT%d", r);
        writeBlockLine(report, values.encryption[r - 1], blockLen, name);
    }
    writeBlockLine(report, values.encryption[Nr - 1], blockLen, "CT");

    writeLine(report, "\r\nIntermediate Ciphertext Values (Decryption)\r\n");
    writeBlockLine(report, values.encryption[Nr - 1], blockLen, "CT");
    for (int d = 1; d < Nr; ++d) {
        std::snprintf(name, sizeof name, "PT%d", d);
        writeBlockLine(report, values.decryption[d - 1], blockLen, name);
    }
    writeBlockLine(report, values.decryption[Nr - 1], blockLen, "PT");
    if (sink != nullptr) {
        sink->intermediate(keyText, pt, values);
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
