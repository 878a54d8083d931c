// A diagnosis (plugin_host/diagnosis) as console lines: its faults, one
// sentence each, under a record that differs, and the component table of
// `test --diagnose`.
#pragma once

#include <string>
#include <vector>

#include "plugin_host/diagnosis/diagnosis.h"

namespace rijndael::plugin {

// "diagnosis of 128-bit keys and 128-bit blocks (583 blocks probed):", then
// the faults, "every component probed is as the standard", or why nothing
// is named.
std::vector<std::string> diagnosisLines(const diagnosis::Diagnosis& d);

// The title line, then one line per component: its name, then "as the
// standard" or its first fault, further faults on lines of their own.
std::vector<std::string> componentTableLines(const diagnosis::Diagnosis& d);

}  // namespace rijndael::plugin
