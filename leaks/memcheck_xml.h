// A reader of the XML that valgrind's memcheck writes with --xml=yes
// (protocol version 4): the client messages and the <error> elements, in the
// order written, each error with its kind and the frames of its first stack.
// Only what the deterministic method needs; everything else is skipped. No
// XML library: the format is valgrind's own, flat and regular.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rijndael::leaks {

struct MemcheckFrame {
    std::string object;    // the file of the code (/usr/lib/.../libc.so.6), or empty
    std::string function;  // as valgrind names it, or empty without symbols
    std::string file;      // the source file's name, where there is debug information
    int line = 0;          // 0 without debug information
};

struct MemcheckError {
    std::string kind;                  // "UninitCondition", "UninitValue", "SyscallParam", "InvalidRead" ...
    std::string what;                  // "Conditional jump or move depends on uninitialised value(s)"
    std::vector<MemcheckFrame> stack;  // innermost frame first
};

// One element of the log: a client message (VALGRIND_PRINTF), or an error.
struct MemcheckEvent {
    bool isMessage = false;
    std::string message;  // the text, trailing white space removed
    MemcheckError error;
};

struct MemcheckLog {
    std::vector<MemcheckEvent> events;
    bool finished = false;  // the closing status (FINISHED) was written
    std::string version;    // "valgrind-3.19.0", from the preamble; empty when it names none
};

// Reads `text`. False, with `why` saying what is wrong, when it is no
// memcheck XML output (no <valgrindoutput>, another tool, an element not
// closed). A log cut short after its last complete element reads as far as
// it goes, with finished false.
bool readMemcheckXml(std::string_view text, MemcheckLog& log, std::string& why);

// The text of XML character data with its entities (&lt; &gt; &amp; &quot;
// &apos; &#N; &#xN;) replaced; an unknown entity stays as it is.
std::string xmlText(std::string_view data);

}  // namespace rijndael::leaks
