// What the subcommands (check, cavp, acvp, respond, test) say at run time, in
// one voice: "rijndael-vectors SUBCOMMAND: " before each message on standard
// error, every echoed byte escaped, a failed call described one way, the exit
// codes by name. Usage errors keep their own form (app/usage_message.h), and
// the report run's messages (its failure table) keep theirs: their text is
// fixed, so they do not come through here.
#pragma once

#include <string>
#include <string_view>

namespace rijndael {

// The exit codes of every subcommand.
inline constexpr int ExitOk = 0;        // every file written, every value holds, every section matched
inline constexpr int ExitFailed = 1;    // a finding, a difference, a file not written, a plug-in that fails
inline constexpr int ExitBadInput = 2;  // a usage error, input that cannot be read or is malformed

// The names of the subcommands as their messages give them.
inline constexpr std::string_view CheckCommand = "check";
inline constexpr std::string_view CavpCommand = "cavp";
inline constexpr std::string_view AcvpCommand = "acvp";
inline constexpr std::string_view RespondCommand = "respond";
inline constexpr std::string_view TestCommand = "test";

// "rijndael-vectors SUBCOMMAND: "; "rijndael-vectors: " for an empty one.
std::string messagePrefix(std::string_view subcommand);

// Bytes from outside (a path, an argument, a file's text) as a message shows
// them: printable ASCII as it stands, every other byte and the backslash as
// \xNN, so that no control character reaches the terminal (`x\x1By`).
std::string echoed(std::string_view bytes);

// Why a call failed, from its errno value: "No such file or directory".
std::string failedCall(int error);

// The one form of a file that cannot be opened or read, in every subcommand:
// "PATH: cannot read: REASON", PATH echoed.
std::string cannotRead(std::string_view path, int error);

// Writes messagePrefix(subcommand), text and a line end on standard error, in
// one write, after flushing standard output so that the two streams keep
// their order on one terminal or log. text is written as given: the parts it
// echoes are escaped by the caller (echoed). A failed write loses the line.
void sayError(std::string_view subcommand, std::string_view text);

}  // namespace rijndael
