// The two searches a leak child runs on its plug-in (leak_child.cpp reads
// the arguments and loads the plug-in). Each returns the result file's last
// line: CompleteLine, or RefusedLine and what was refused.
#pragma once

#include <cstdint>
#include <string>

#include "leaks/plugin_calls.h"

namespace rijndael::leaks {

// Keys or input blocks marked undefined for memcheck, the calls made with
// the phases announced (memcheck_child.cpp). `followKey`: the key, else the
// input block.
std::string memcheckRun(PluginCalls& calls, bool followKey);

struct TimingSettings {
    unsigned long long measurements = 0;
    std::uint64_t seed = 0;
    bool progress = false;  // a progress line on standard error
};

// The fixed all-zero key against random keys, key set-up and one block timed
// together (timing_child.cpp). `lines` receives the result lines before the
// last one.
std::string timingRun(PluginCalls& calls, const TimingSettings& settings, std::string& lines);

// The same for a program behind a pipe (`target`, plugin_host/peer_target.h),
// encryption only, which times itself through the protocol's timing request.
// UnsupportedLine when it does not declare that capability.
std::string peerTimingRun(const char* target, std::int32_t keyBits, std::int32_t blockBits,
                          const TimingSettings& settings, std::string& lines);

}  // namespace rijndael::leaks
