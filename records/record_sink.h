// Where a run hands the values of every record it writes, besides the text
// report (the JSON documents take them here). All calls come from the one
// thread that writes the reports, in file order; a failing run simply stops
// calling, and nothing of the file being written must then reach the disk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/known_answer_records.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"

namespace rijndael {

class RecordSink {
public:
    virtual ~RecordSink() = default;

    // A report file's title is written; its sections follow.
    virtual void beginFile(const ReportFile& file, std::int32_t blockLen) = 0;
    // A section for keyLen begins (after its header is written).
    virtual void beginSection(std::int32_t keyLen) = 0;

    // Record `index` of the section as the report numbers it (I=...), with the
    // values its lines show. Hex texts are NUL-terminated upper-case digits.
    virtual void variableKey(int index, const char* keyText, const std::uint8_t* ct) = 0;
    virtual void variableText(int index, const std::uint8_t* pt, const std::uint8_t* ct) = 0;
    virtual void table(int index, const char* keyText, const std::uint8_t* pt,
                       const std::uint8_t* ct) = 0;
    virtual void intermediate(const char* keyText, const std::uint8_t* pt,
                              const IntermediateValues& values) = 0;
    virtual void monteCarlo(int index, const MonteCarloInput& input,
                            const MonteCarloRecord& record) = 0;

    // The text report is complete and closed. Returns false, with `message`
    // (messageSize characters) saying why, when the sink's own output for the
    // file could not be written; the run then ends as after a failed report.
    virtual bool endFile(char* message, std::size_t messageSize) = 0;
};

}  // namespace rijndael
