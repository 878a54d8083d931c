// The child that answers validation requests with a plug-in's cipher
// (`respond --cipher`): the helper executable in its --respond mode, started
// by runWork (plugin_child.h) on the program's standard streams, so that
// its console text and exit code are the command's.
#pragma once

namespace rijndael::plugin {

// The helper's side: argv[2] onward of `rijndael-vectors-plugin-host
// --respond PLUGIN [-q] -o DIR [--paths-from DIR] -- FILE...` (-q: no
// "answered in" lines; --paths-from: pathsFromHere() in plugin_child.h).
// Returns the exit code of respond.
int respondInChild(int argc, char** argv);

}  // namespace rijndael::plugin
