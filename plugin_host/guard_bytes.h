// Guard bytes after what a plug-in was given, in the child: after the
// declared size of every instance and context and after the bytes due in
// every output. A plug-in that writes past what it declared or was given
// passes every comparison of values (the room behind is the program's), so
// the guards are looked at after every call, and the first write past one
// is kept as a finding until the child reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rijndael::plugin {

inline constexpr std::size_t GuardBytes = 16;

// Fills the GuardBytes at `at`; guardIntact says whether they are as filled.
void fillGuard(std::uint8_t* at);
bool guardIntact(const std::uint8_t* at);

// Keeps `finding` ("wrote past the 4 bytes of its context (context_size) in
// set_key") unless one is kept already, or hands it to the handler set.
void noteOverrun(const std::string& finding);
// The finding kept since the last call, and forgets it; empty when none.
std::string takeOverrun();
// Where later findings go instead (the report writers end the run at the
// first); null: kept for takeOverrun.
void setOverrunHandler(void (*handler)(const std::string& finding));

// "wrote past the N bytes of WHAT in CALL" when the guard at `guard` was
// written; true when it is intact.
bool checkGuard(const std::uint8_t* guard, std::size_t size, const char* what, const char* call);

}  // namespace rijndael::plugin
