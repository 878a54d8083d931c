// The plug-in's optional expanded-key function (round_keys of either table),
// called in the child that loaded it on a key of its own making: a key
// instance made for encryption, or a context given the key.
#pragma once

#include <vector>

#include <rijndael-vectors/plugin.h>

#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// True when the descriptor (already found without fault) gives round_keys
// within the size of its table.
bool hasRoundKeys(const rv_plugin& plugin);

// The expanded key of the request's key: out.size as round_keys returns it,
// 0 when the key is refused, -1 when there is no round_keys.
void expandedKey(const rv_plugin& plugin, const RoundKeysRequest& request, ExpandedKey& out);

// Answers a RoundKeys request (its payload a RoundKeysRequest) with
// KeySchedule; false when it is malformed or the answer cannot be written.
bool serveRoundKeys(int out, const rv_plugin& plugin, const std::vector<unsigned char>& payload);

}  // namespace rijndael::plugin
