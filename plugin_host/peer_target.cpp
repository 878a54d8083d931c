/*
 * Packs an argument vector into one word and unpacks it again, with a readable form for messages.
 * Each argument is preceded by its length, so it needs no escaping whatever bytes it holds.
 */
#include "plugin_host/peer_target.h"

#include <cstddef>

#include "text/escape.h"

namespace rijndael::plugin {

namespace {

constexpr char Prefix[] = "--exec=";
constexpr std::size_t PrefixLength = sizeof Prefix - 1;

}  // namespace

std::string peerTarget(const std::vector<std::string>& argv) {
    std::string word = Prefix;
    // The arguments "a b" and "-x" become "--exec=3:a b2:-x"; an empty argument becomes "0:".
    for (const std::string& argument : argv) word += std::to_string(argument.size()) + ":" + argument;
    return word;
}

bool isPeerTarget(const std::string& target) {
    return target.compare(0, PrefixLength, Prefix) == 0;
}

bool peerArguments(const std::string& target, std::vector<std::string>& argv) {
    argv.clear();
    if (!isPeerTarget(target)) return false;
    std::size_t at = PrefixLength;
    while (at < target.size()) {
        std::size_t length = 0;
        std::size_t digits = 0;
        while (at < target.size() && target[at] >= '0' && target[at] <= '9' && digits < 9) {
            length = length * 10 + static_cast<std::size_t>(target[at++] - '0');
            ++digits;
        }
        // Nine digits at most keep length from overflowing; a tenth stands where ':' is due and is
        // refused. at is below the size when the subtraction is reached, so that cannot wrap. On
        // false, argv may hold the arguments read so far.
        if (digits == 0 || at >= target.size() || target[at] != ':' || target.size() - at - 1 < length) {
            return false;
        }
        argv.push_back(target.substr(at + 1, length));
        at += 1 + length;
    }
    return !argv.empty();
}

std::string shownTarget(const std::string& target) {
    std::vector<std::string> argv;
    if (!peerArguments(target, argv)) return escapedText(target);
    std::string shown;
    for (const std::string& argument : argv) {
        if (!shown.empty()) shown += ' ';
        const bool quoted = argument.empty() || argument.find(' ') != std::string::npos;
        shown += quoted ? "'" + escapedText(argument) + "'" : escapedText(argument);
    }
    return shown;
}

}  // namespace rijndael::plugin
