// Loading a plug-in, in the child process only: its constructors run at load.
#pragma once

#include <string>

#include <rijndael-vectors/plugin.h>

namespace rijndael::plugin {

// Opens the shared library at `path` (never searched for: the caller gives a
// path with a slash) and takes its descriptor. Null, with `why` the end of a
// line saying what is wrong, when it is no shared library that loads, exports
// no descriptor, or the descriptor cannot be used (descriptorFault).
const rv_plugin* loadPlugin(const std::string& path, std::string& why);

}  // namespace rijndael::plugin
