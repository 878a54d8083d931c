// The child that writes a report set with a plug-in's cipher (`--cipher`):
// the helper executable in its --write-reports mode, started by runWork
// (plugin_child.h) on the program's standard streams, so that its console
// text is the run's.
#pragma once

namespace rijndael::plugin {

// The helper's side: argv[2] onward of `rijndael-vectors-plugin-host
// --write-reports PLUGIN -b B [--paths-from DIR] [-o DIR] [-t DIR |
// --builtin-tables] [-q] [--json]` (--paths-from: pathsFromHere() in
// plugin_child.h). Returns the exit code of the run (1 after a failure, which ends
// the process from inside as in the program).
int writeReportsInChild(int argc, char** argv);

}  // namespace rijndael::plugin
