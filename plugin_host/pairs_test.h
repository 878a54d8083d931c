// The program's side of the state-across-pairs check (pair_turns.h): the
// plug-in's turns from one child, each compared with the program's own.
#pragma once

#include "plugin_host/pair_turns.h"
#include "plugin_host/plugin_child.h"
#include "plugin_host/test_results.h"

namespace rijndael::plugin {

PairsResult testStateAcrossPairs(const Launch& launch, const TurnsRequest& request, int pairs);

}  // namespace rijndael::plugin
