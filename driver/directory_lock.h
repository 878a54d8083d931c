// The one lock of an output directory, taken by every run that writes into
// one (the report run, cavp, acvp and respond): two runs writing the same
// files would truncate or replace each other's, and each could still end
// looking complete. A library of its own, on the system alone, so that each
// run says in its own words what it met.
#pragma once

namespace rijndael {

enum class DirectoryLock : int { Taken, HeldByAnother, Failed };

// Takes an exclusive flock lock on the directory that `directory` is open on
// (AT_FDCWD for the current directory) and holds it until the process ends.
// The lock lives on a descriptor of its own, opened close-on-exec, so no
// child process inherits it, and it adds no file. HeldByAnother when another
// process (or another call of this process) holds it; Failed, with errno
// set, when the directory cannot be opened or locked at all.
DirectoryLock lockDirectory(int directory);

}  // namespace rijndael
