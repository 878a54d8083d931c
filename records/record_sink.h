// Where a run hands the values of every record it writes, besides the text
// report (the JSON documents take them here). All calls come from the one
// thread that writes the reports, in file order; a failing run simply stops
// calling, and nothing of the file being written must then reach the disk.
#pragma once

#include <cstdint>
#include <string>

#include "records/known_answer_records.h"
#include "records/report_set.h"

namespace rijndael {

// The values that the lines of a record (or of a section's opening lines)
// show, named as the layout names what a line shows (records/report_layout.h).
// A value the layout has no line for stays null. Hex texts are NUL-terminated
// upper-case digits; blocks hold blockLen / 8 bytes.
struct RecordValues {
    int index = 0;                     // I=
    const char* key = nullptr;         // KEY=
    const std::uint8_t* iv = nullptr;  // IV=
    const std::uint8_t* pt = nullptr;  // PT=
    const std::uint8_t* ct = nullptr;  // CT=
};

class RecordSink {
public:
    virtual ~RecordSink() = default;

    // The report file is about to be created (the text report of that name
    // not yet touched). Returns false with `message` saying why when the sink
    // cannot start its own output for the file; the run then ends.
    virtual bool beginFile(const ReportFile& file, std::int32_t blockLen, std::string& message) = 0;
    // A section for keyLen begins (after its header is written), with the
    // values of its opening lines (the variable-key PT, the variable-text KEY).
    virtual void beginSection(std::int32_t keyLen, const RecordValues& opening) = 0;
    // A record is written, with the values its lines show.
    virtual void record(const RecordValues& values) = 0;
    // The intermediate-value section's lines are written (its KEY line is its
    // opening line): the states after every round of the encryption of pt and
    // of its decryption.
    virtual void intermediate(const std::uint8_t* pt, const IntermediateValues& values) = 0;

    // The text report is complete and closed. Returns false, with `message`
    // saying why, when the sink's own output for the file could not be
    // written; the run then ends as after a failed report.
    virtual bool endFile(std::string& message) = 0;
};

}  // namespace rijndael
