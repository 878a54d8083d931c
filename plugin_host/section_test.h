// One section of the plug-in test: the plug-in's records computed in a child,
// the project's in this process at the same time, compared record by record;
// the first difference localised (the operation of a Monte Carlo chain, the
// round of a block, a result code) and the later ones counted.
#pragma once

#include "plugin_host/plugin_child.h"
#include "plugin_host/protocol.h"
#include "plugin_host/test_results.h"

namespace rijndael::plugin {

// countFurther: also compute, for each later record, the project's values
// from the plug-in's own inputs of it and count those that differ.
SectionResult testSection(const Launch& launch, const SectionRequest& request, bool countFurther);

}  // namespace rijndael::plugin
