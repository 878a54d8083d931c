// The JSON documents beside the text reports: ecb_vk.json beside ecb_vk.txt
// and so on, each written from the record values of its report.
#pragma once

#include <memory>
#include <string>

#include "records/record_sink.h"

namespace rijndael {

// A sink that writes, for each report file the run completes, its JSON
// document into outputDir (empty: the current directory) under a temporary
// name, renamed into place only when complete. The document of an earlier
// run is removed just before its text report is rewritten: "Cannot remove
// JSON file <name>: <reason>" when that fails.
std::unique_ptr<RecordSink> makeJsonSink(const std::string& outputDir);

}  // namespace rijndael
