// The diagnosis of one pair on a plug-in: every round state it asks for
// computed by one child of the plug-in's own (plugin_host/diagnosis), with
// the launch's time limit; a crash or hang there ends the diagnosis alone.
#pragma once

#include <cstdint>

#include "plugin_host/diagnosis/diagnosis.h"
#include "plugin_host/plugin_child.h"

namespace rijndael::plugin {

// withRoundKeys: the plug-in gives its expanded key (HelloInfo::hasRoundKeys).
diagnosis::Diagnosis diagnosePlugin(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                                    bool withRoundKeys);

}  // namespace rijndael::plugin
