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

std::string knownAnswerDoneLines() { return doneLines(VariableKeyKat) + doneLines(VariableTextKat); }

}  // namespace rijndael::test
