// `rijndael-vectors test PLUGIN --rsp FILE...`: a plug-in against response
// files, published or written by cavp. Each file is answered by the plug-in
// in a child of its own (respond's run on it, plugin_host/respond_child.h)
// and every result compared with the file's, a Monte Carlo chain from its
// COUNT = 0 as respond computes it.
#pragma once

#include "plugin_host/test_settings.h"

namespace rijndael {

// For each file in settings.rspFiles: "FILE: ok, N records", or its first
// record whose result differs (FILE:LINE, the record's inputs, expected and
// received) and a count of the others, or why the plug-in gave no answer (its
// result code, a crash, the time limit), or that the plug-in does not declare
// the file's pair (not tested). Returns 0 when every file tested matched and
// at least one was tested, 1 when one differed or failed, 2 when the plug-in
// cannot be loaded, a file cannot be read or is no response file, or none of
// the files has a pair the plug-in declares.
int testResponseFiles(const PluginTestSettings& settings);

}  // namespace rijndael
