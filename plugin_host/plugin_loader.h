// Loading a plug-in, in the child process only: its constructors run at load.
#pragma once

#include <string>

#include "plugin_host/plugin_descriptor.h"

namespace rijndael::plugin {

// Opens the shared library at `path` (never searched for: the caller gives a
// path with a slash) and reads its descriptor, kept for the process. Null,
// with `why` the end of a line saying what is wrong, when it is no shared
// library that loads, exports no descriptor, or the descriptor cannot be
// used (readDescriptor).
const PluginDescriptor* loadPlugin(const std::string& path, std::string& why);

}  // namespace rijndael::plugin
