// The results of `rijndael-vectors test --json FILE` as a JSON document,
// described by plugin_host/test_results.schema.json (installed beside the
// report schema).
#pragma once

#include <string>

#include "plugin_host/test_results.h"

namespace rijndael::plugin {

// The document's text, and writing it to `path`; false with `error` when
// the file cannot be written.
std::string testJsonText(const TestResults& results);
bool writeTestJson(const std::string& path, const TestResults& results, std::string& error);

}  // namespace rijndael::plugin
