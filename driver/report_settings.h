// What a run of the report writer is asked to do: the plain record that the
// command line fills in. A default-constructed record is the run with no
// arguments: current directory for reports and tables, 128-bit blocks, the
// wait for Enter at the end.
#pragma once

#include <cstdint>
#include <string>

namespace rijndael {

class RecordSink;

struct ReportSettings {
    std::string outputDir;         // where the reports go; empty: the current directory
    std::string tablesDir;         // where table.128/192/256 are read; empty: the current directory
    bool builtinTables = false;    // read the tables compiled into the program instead
    bool waitForEnter = true;      // the final "* hit <enter> to exit..." wait, also after a failure
    bool quiet = false;            // no progress text; failure messages are still written
    std::int32_t blockBits = 128;  // the report set: 128, 192 or 256
    unsigned jobs = 1;             // Monte Carlo sections computed at once, at least 1
    RecordSink* sink = nullptr;    // also receives every record written (the JSON documents)
    // The cipher is a plug-in's: failing the start-up known answers is a
    // warning on standard error, and the run goes on (writing what it
    // computes is the point).
    bool selfTestWarns = false;
    // The directory relative outputDir and tablesDir are taken from, given
    // as an absolute path by a program that runs the writer in a child whose
    // plug-in may change the current directory; messages still name the
    // paths as given. Empty: the current directory when each is opened.
    std::string pathsFrom;
};

}  // namespace rijndael
