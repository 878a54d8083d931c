/*
 * Builds expected console text by joining strings and rewrites captured text by scanning it once
 * from left to right; doneLines puts progressStart before each ending, so a change to that prefix
 * reaches both.
 */
#include "tests/support/console_texts.h"

namespace rijndael::test {

std::string progressStart(const std::string& section, int keyLen) {
    return "Executing " + section + " (key " + std::to_string(keyLen) + "): ";
}

std::string doneLines(const std::string& section, const std::vector<int>& keyLengths) {
    std::string text;
    for (const int keyLen : keyLengths) text += progressStart(section, keyLen) + " done.\r\n";
    return text;
}

std::string withoutElapsedTimes(const std::string& console) {
    static const std::string start = " done (";
    std::string text;
    std::size_t from = 0;
    for (std::size_t at; (at = console.find(start, from)) != std::string::npos;) {
        // Without a closing ")." the loop ends and the rest is copied unchanged by the return.
        const std::size_t close = console.find(").", at + start.size());
        if (close == std::string::npos) break;
        text += console.substr(from, at - from) + " done (elapsed).";
        // Skips both characters of ")."; " done (2 s).\r\n" becomes " done (elapsed).\r\n".
        from = close + 2;
    }
    return text + console.substr(from);
}

std::string knownAnswerDoneLines() {
    return doneLines(VariableKeyKat) + doneLines(VariableTextKat);
}

std::string subcommandLines(const std::string& subcommand, const std::string& lines) {
    std::string out;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        // Keeps the newline in its piece: "a\nb" splits at 0 and 2, while "a\n" ends the loop
        // without a bare prefix.
        const std::size_t next = end == std::string::npos ? lines.size() : end + 1;
        out += "rijndael-vectors " + subcommand + ": " + lines.substr(at, next - at);
        at = next;
    }
    return out;
}

}  // namespace rijndael::test
