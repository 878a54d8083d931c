// What the program and a leak search's child agree on: the child's
// arguments, the phase messages it writes into memcheck's log, and the lines
// of the result file it writes last. The result file is the child's only
// verdict: a child that ends without one failed, whatever its exit status.
#pragma once

#include <string_view>

namespace rijndael::leaks {

// argv[1] of the helper for a leak search, then the method:
//   --leaks memcheck PLUGIN KEY_BITS BLOCK_BITS encrypt|decrypt key|input RESULT_FILE
//   --leaks timing PLUGIN KEY_BITS BLOCK_BITS encrypt|decrypt MEASUREMENTS SEED progress|quiet RESULT_FILE
// PLUGIN may be a program behind a pipe (plugin_host/peer_target.h) for the
// timing method, encrypting.
inline constexpr std::string_view ChildMode = "--leaks";

// A client message "rijndael-vectors leaks phase: NAME" begins each phase;
// NAME is one of these, or "round R" (R = 0 .. Nr, in the order run).
inline constexpr std::string_view PhasePrefix = "rijndael-vectors leaks phase: ";
inline constexpr std::string_view KeySetUpPhase = "key set-up";
inline constexpr std::string_view BlocksPhase = "block operations";
inline constexpr std::string_view RoundPhase = "round ";
inline constexpr std::string_view EndPhase = "end";

// The memcheck child's inputs: keys set up in the run that follows the key,
// blocks after each; blocks in the run that follows the input block.
inline constexpr int MemcheckKeys = 8;
inline constexpr int MemcheckBlocksPerKey = 32;
inline constexpr int MemcheckInputBlocks = 256;

// Result file lines, "NAME VALUE": the last line is "complete" (the work is
// done) or "refused TEXT" (the plug-in refused the key or a block: TEXT says
// how). A timing result has, before it, the lines
//   measurements N      in the tests (after the warm-up)
//   t T                 the largest |t| with its sign
//   test raw|P          the test it came from: raw or cropped at percentile P
//   unit cycles|ns      what a measurement counts
//   mean0 M / mean1 M   that test's means of the fixed and the random class
//   early 0|1           stopped before the budget on a clear leak
// "unsupported TEXT" instead: the target cannot be searched this way at all
// (a program behind a pipe without the timing capability).
inline constexpr std::string_view CompleteLine = "complete";
inline constexpr std::string_view RefusedLine = "refused ";
inline constexpr std::string_view UnsupportedLine = "unsupported ";

// |t| above this is a finding; above EarlyStopT (with EarlyStopMinimum
// measurements in each class) the measurements stop at once.
inline constexpr double FindingT = 4.5;
inline constexpr double EarlyStopT = 20.0;
inline constexpr unsigned long long EarlyStopMinimum = 10000;

}  // namespace rijndael::leaks
