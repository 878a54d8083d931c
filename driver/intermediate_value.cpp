// The intermediate-value section: the states that records/ computes after
// every round of one encryption and of its decryption, written in the two
// halves of its layout.
#include <string>

#include "driver/console.h"
#include "driver/section_start.h"
#include "driver/sections.h"
#include "formats/text/text_layout.h"
#include "records/known_answer_records.h"
#include "records/record_sink.h"

namespace rijndael {

namespace {

const ReportLayout& IntermediateLayout = ReportLayouts[3];

// Writes one half from top to bottom: heading, first state, one line per round, last state. Each
// end state goes into both pt and ct, so the layout line finds it whichever of the two fields it
// prints.
void writeHalf(ReportStream& report, const IntermediateHalf& half, const IntermediateHalfValues& values,
               std::int32_t blockLen) {
    writeText(report, headingText(half).c_str());
    RecordValues first;
    RecordValues last;
    first.pt = first.ct = values.first;
    last.pt = last.ct = values.last;
    writeLayoutLine(report, *half.first, first, blockLen);
    // Rounds count from 1 in the text but from 0 in the array, so the line of round 1 shows
    // rounds[0]. The flush after each line matters because a fatal exit drops text that is still
    // buffered.
    for (int r = 1; r <= values.roundCount; ++r) {
        writeText(report, roundLineText(half, r, values.rounds[r - 1], blockLen).c_str());
        flushReport(report);
    }
    writeLayoutLine(report, *half.last, last, blockLen);
}

}  // namespace

void intermediateValueKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                          std::int32_t blockLen, RecordSink* sink) {
    const int Nr = intermediateRounds(keyLen, blockLen);
    // A pair with no rounds is skipped, not failed: the progress text is written, and neither the
    // report nor the sink is touched.
    if (Nr == 0) {
        writeKnownAnswerProgress("Intermediate value KAT", keyLen);
        return;
    }
    requirePair(cipher, keyLen, blockLen);
    // fatalMessage does not return, so the code below can count on blockRounds being set.
    if (cipher.blockRounds == nullptr) {
        const std::string message =
            std::string("The cipher ") + cipher.name + " has no blockRounds: no intermediate values";
        fatalMessage(message.c_str());
    }
    char keyText[MaxKeyTextLength + 1];
    std::uint8_t pt[MaxBlockBytes] = {};
    intermediateValueInputs(keyText, pt, keyLen, blockLen);
    // All states are computed before the section's opening is written to the report.
    const IntermediateValues values = intermediateValues(cipher, keyLen, blockLen, keyText, pt);

    RecordValues opening;
    opening.key = keyText;
    startKnownAnswerSection(report, IntermediateLayout, "Intermediate value KAT", keyLen, blockLen, opening,
                            sink);
    // h picks both the layout half and the values that fill it, so the two must stay in the same
    // order.
    for (std::size_t h = 0; h < IntermediateLayout.halves.size(); ++h) {
        writeHalf(report, IntermediateLayout.halves[h], intermediateHalf(values, pt, static_cast<int>(h)),
                  blockLen);
    }
    if (sink != nullptr) {
        sink->intermediate(pt, values);
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
