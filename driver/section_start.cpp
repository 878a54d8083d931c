#include "driver/section_start.h"

#include <cstdio>

#include "records/record_sink.h"

namespace rijndael {

void writeKnownAnswerProgress(const char* test, std::int32_t keyLen) {
    char text[96];
    std::snprintf(text, sizeof text, "Executing %s (key %d): ", test, static_cast<int>(keyLen));
    progressWrite(text);
}

void startKnownAnswerSection(ReportStream& report, const char* test, std::int32_t keyLen,
                             const char* headerEnd, RecordSink* sink) {
    writeKnownAnswerProgress(test, keyLen);
    char header[64];
    std::snprintf(header, sizeof header, "\r\n==========\r\n\r\nKEYSIZE=%d%s",
                  static_cast<int>(keyLen), headerEnd);
    writeText(report, header);
    flushReport(report);
    if (sink != nullptr) {
        sink->beginSection(keyLen);
    }
}

}  // namespace rijndael
