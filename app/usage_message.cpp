/*
 * Puts the program name, the escaped reason and the help command into one newline-terminated line.
 */
#include "app/usage_message.h"

#include "text/escape.h"

namespace rijndael {

std::string usageMessage(const std::string& program, const std::string& what,
                         const std::string& helpCommand) {
    return program + ": " + escapedText(what) + " (see '" + helpCommand + "')\n";
}

}  // namespace rijndael
