// The child's side of a leak search: `rijndael-vectors-plugin-host --leaks
// ...` (leaks/child_protocol.h), run by the program under valgrind for the
// deterministic method and on its own for the timing method.
#pragma once

namespace rijndael::leaks {

// argv[0] onward after "--leaks". Writes the result file and returns 0 when
// the work is done, 2 for arguments it cannot read, 1 when the plug-in
// cannot be loaded or the result cannot be written (a line on standard error).
int leaksInChild(int argc, char** argv);

}  // namespace rijndael::leaks
