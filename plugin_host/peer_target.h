// A program behind a pipe (`--exec PROGRAM --exec-arg ARG ...`) as the one
// PLUGIN argument the helper child takes: its argument vector packed into a
// single word, so that every way of starting the helper (a section, the
// report run, respond) carries it as it carries a plug-in's path.
#pragma once

#include <string>
#include <vector>

namespace rijndael::plugin {

// "--exec=" and each argument as its length, ':' and its bytes. No plug-in
// path starts so: pluginFile() puts "./" before a name without a slash.
std::string peerTarget(const std::vector<std::string>& argv);

bool isPeerTarget(const std::string& target);

// The argument vector of a peer target; false for a word that is none or is
// damaged (which the program never makes).
bool peerArguments(const std::string& target, std::vector<std::string>& argv);

// How messages name what the target starts: a plug-in's path as it is, a
// program's command line (arguments with spaces quoted), escaped.
std::string shownTarget(const std::string& target);

}  // namespace rijndael::plugin
