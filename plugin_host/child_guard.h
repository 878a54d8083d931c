// The helper's side of its ties to the program (child_process.h): it ends
// with the program, and what a plug-in prints never reaches the program's
// console. Called in the helper before the plug-in is loaded.
#pragma once

#include <cstdio>

namespace rijndael::plugin {

// Takes "--parent PID" from the front of the arguments, when there: the
// helper then asks for SIGTERM when the thread that started it ends
// (PR_SET_PDEATHSIG) and, on that signal, kills its whole group, the
// plug-in's own children with it; a parent already gone is the same signal.
void guardChild(int& argc, char**& argv);

// Moves the console (standard output as the helper was given it) to a
// duplicate and points descriptor 1, which the plug-in writes to with
// standard output, at standard error. Returns the console as a stream of its
// own; standard output on failure.
std::FILE* keepConsoleApart();

}  // namespace rijndael::plugin
