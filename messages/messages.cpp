/*
 * Builds message texts from small pieces and sends finished lines to standard error; the functions
 * share no state, and only sayError writes.
 */
#include "messages/messages.h"

#include <cstdio>
#include <cstring>

#include "text/escape.h"

namespace rijndael {

std::string messagePrefix(std::string_view subcommand) {
    std::string prefix = "rijndael-vectors";
    if (!subcommand.empty()) {
        prefix += ' ';
        prefix += subcommand;
    }
    return prefix + ": ";
}

std::string echoed(std::string_view bytes) {
    return escapedText(bytes);
}

std::string failedCall(int error) {
    return std::strerror(error);
}

std::string cannotRead(std::string_view path, int error) {
    // The error number comes in as an argument, so an allocation made while the text is built
    // cannot change it.
    return echoed(path) + ": cannot read: " + failedCall(error);
}

void sayError(std::string_view subcommand, std::string_view text) {
    std::fflush(stdout);
    std::string line = messagePrefix(subcommand);
    line += text;
    line += '\n';
    // The length comes from the string, so a zero byte in text would not cut the line short.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rijndael
