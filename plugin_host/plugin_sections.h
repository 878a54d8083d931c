// Whole requests to a plug-in, each in a child of its own (so that global
// state in a plug-in starts afresh, and a crash or hang costs one section):
// loading it to read its descriptor, computing one section of a report file,
// tracing one Monte Carlo record, and the round states of one block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plugin_host/extra_checks.h"
#include "plugin_host/pair_turns.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// Loads the plug-in in a child and returns its Hello. False, with `end`
// saying why, when the plug-in is refused or the child fails.
bool describePlugin(const Launch& launch, HelloInfo& hello, ChildEnd& end);

// The start every command that runs a plug-in shares: with `launch`'s helper,
// plug-in and time limit set, loads the plug-in and reads its Hello. Returns
// "" when it loads, else the line that says why (a missing helper, or the
// plug-in's file and the reason it is refused, crashed or timed out).
std::string loadPlugin(const Launch& launch, HelloInfo& hello);

// How far a request got: `lastBegun` is the last record the child said it
// began (-1: none), and `lastCall` the last call it began in it, so a crash
// or hang can be placed.
struct Answer {
    // The answer arrived whole. The child may still have failed after it
    // (endedAfterWork): its exit is part of the plug-in's behaviour.
    bool complete = false;
    bool stopped = false;  // the caller stopped the child (RecordCallback returned false)
    std::int32_t lastBegun = -1;
    int lastCall = -1;  // the last PluginCall the child said it began in that record (-1: none)
    ChildEnd end;       // Overran: the plug-in wrote past a guard (in `lastBegun`)

    // Complete, and then the child ended with a status other than 0, by a
    // signal or at a limit: `end` says so, "... after its work".
    bool endedAfterWork() const { return complete && end.kind != ChildEnd::Finished; }
};

// The name of a PluginCall as the plug-in's kind calls it: "makeKey", or
// "set_key" for a block function.
std::string callName(int call, bool blockFunction);

// Computes the section; onRecord receives each record's index and values
// (their layout in protocol.h) as they arrive, and returns false to stop the
// child at once (it is killed; the answer is then `stopped`).
using RecordCallback = std::function<bool(std::int32_t index, const unsigned char* values, std::size_t size)>;
Answer computeSection(const Launch& launch, const SectionRequest& request, const RecordCallback& onRecord);

// The result codes of the conformance calls (extra_checks.h; each Record an
// std::int32_t), the outcomes of random cases and of multi-block cases
// (onRecord as for a section).
Answer conformanceCalls(const Launch& launch, const ConformanceRequest& request,
                        const RecordCallback& onRecord);
Answer randomCases(const Launch& launch, const RandomRequest& request, const RecordCallback& onRecord);
Answer multiBlockCases(const Launch& launch, const MultiBlockRequest& request,
                       const RecordCallback& onRecord);

// The turns of the state-across-pairs check (pair_turns.h), all in one child.
Answer pairTurns(const Launch& launch, const TurnsRequest& request, const RecordCallback& onRecord);

// The plug-in's outputs of one Monte Carlo record, and the round states of one block.
Answer traceRecord(const Launch& launch, const TraceRequest& request, MonteCarloTrace& trace);
Answer blockRounds(const Launch& launch, const RoundsRequest& request, RoundStates& states);

}  // namespace rijndael::plugin
