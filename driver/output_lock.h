// One run at a time in an output directory. Two runs writing the same reports
// would truncate each other's files under them, and each could still end with
// reports that look complete; the lock makes the second run stop instead.
#pragma once

#include <string>

namespace rijndael {

// Takes the lock of the directory that `directory` is open on (AT_FDCWD for
// the current directory), as lockDirectory does (directory_lock.h), and holds
// it until the process ends, through the final wait for Enter. When another
// process holds the lock, writes "Another run is writing reports
// in <shownName>" (shownName empty: ".") on the console line and calls
// fatalExit; when the directory cannot be opened or locked at all, "Cannot
// lock output directory <shownName>: <reason>" and fatalExit; shownName
// escaped as every path in a message. Call it before the first report is created.
void lockOutputDirectory(int directory, const std::string& shownName);

}  // namespace rijndael
