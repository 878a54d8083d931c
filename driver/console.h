// The console side of a run: progress text, failure messages, the final wait
// for Enter and the ends of a run that stopped on an error.
#pragma once

#include <cstdio>

namespace rijndael {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. Called
// first thing in main: a program started with standard output closed would
// otherwise get descriptor 1 for its first report and write the console text
// into it.
void ensureStandardDescriptors();

// How the console behaves for the rest of the process: quiet drops the
// progress text (Executing lines, dots, done texts) but never a message;
// without waitAtEnd the prompt and the wait for Enter are left out.
void setConsoleOptions(bool quiet, bool waitAtEnd);

// Where consoleWrite writes: standard output unless set. The plug-in host's
// child writes its console on a stream of its own, so that a plug-in's
// printing goes elsewhere.
void setConsoleStream(std::FILE* stream);

// Called once by fatalExit and exitAtOnce before the process ends, so that
// work going on in other threads stops instead of running on during the wait.
void setStopHook(void (*hook)());

// Writes text on standard output, visible at once: messages. A write that
// fails (a full device, a pipe whose reader is gone while SIGPIPE is ignored)
// loses the text and nothing else: the run goes on.
void consoleWrite(const char* text);
// The same for progress text, which quiet drops.
void progressWrite(const char* text);

// Writes "* hit <enter> to exit...", reads standard input up to and including
// the next line end, to its end, to a read error or through MaxUnendedInput
// bytes without a line end, whichever comes first, then writes CR LF. Does
// nothing when the wait is switched off.
void waitForEnter();

// That much input without a line end is no person at a keyboard (/dev/zero,
// say): the final wait ends there instead of reading for ever.
inline constexpr int MaxUnendedInput = 4096;

// Writes text and a line end on standard error: a hint beside a message whose
// text is fixed, opened by ProgramMessagePrefix as every line there is. A
// failed write loses the line.
inline constexpr const char* ProgramMessagePrefix = "rijndael-vectors: ";
void errorLineWrite(const char* text);

// waitForEnter, then ends the process with exit code 1: a run that stopped on
// an error never reports success. Open reports keep what was flushed into them;
// text written after the last flush does not reach the file.
[[noreturn]] void fatalExit();

// Writes message and CR LF on the console line, then calls fatalExit.
[[noreturn]] void fatalMessage(const char* message);

// Writes message and CR LF on the console line and ends the process at once
// with exit code 1, without the prompt: the end of a run on a table byte that
// is not hexadecimal. Open reports keep what was flushed into them.
[[noreturn]] void exitAtOnce(const char* message);

}  // namespace rijndael
