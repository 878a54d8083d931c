// What the first differing section of a plug-in without round states still
// tells of its components: in the project's own computation of the
// known-answer records compared, the one S-box entry read by every record
// that differs and by none that agrees, when there is exactly one.
#pragma once

#include <string>
#include <vector>

#include "plugin_host/protocol.h"
#include "plugin_host/test_results.h"

namespace rijndael::plugin {

// The lines for RecordDifference::withoutRoundStates.
std::vector<std::string> withoutRoundStatesLines(const SectionRequest& request, const SectionResult& result);

}  // namespace rijndael::plugin
