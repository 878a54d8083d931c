#include "app/usage_message.h"

#include <cstdio>

namespace rijndael {

std::string usageMessage(const std::string& program, const std::string& what,
                         const std::string& helpCommand) {
    std::string line = program + ": ";
    for (const char c : what) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line + " (see '" + helpCommand + "')\n";
}

}  // namespace rijndael
