// The program's side of the checks after the sections (extra_checks.h):
// the plug-in's answers from a child each, compared with the program's own.
#pragma once

#include <cstdint>

#include "plugin_host/plugin_child.h"
#include "plugin_host/test_results.h"

namespace rijndael::plugin {

ConformanceResult testConformance(const Launch& launch, bool nullPointers);

RandomResult testRandomCases(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                             std::uint64_t seed, int count);

// The multi-block cases of the pair (extra_checks.h), each compared with the
// program's own cipher; blockFunction: named by the plug-in's block calls,
// without the misaligned arrangements (the buffers are the program's).
MultiBlockResult testMultiBlockCases(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                                     bool blockFunction);

}  // namespace rijndael::plugin
