/*
 * Writes a fixed pattern over guard bytes and later compares it to learn whether a call wrote
 * there. checkGuard turns a damaged guard into a sentence for noteOverrun, which passes it to the
 * handler or keeps it until takeOverrun. The finding and the handler are shared by the whole
 * process, without a lock.
 */
#include "plugin_host/guard_bytes.h"

#include <cstring>

namespace rijndael::plugin {

namespace {

// Neither zero nor a value a cipher leaves behind more often than any other.
constexpr std::uint8_t GuardValue = 0xA5;

std::string kept;
void (*handlerSet)(const std::string&) = nullptr;

}  // namespace

void fillGuard(std::uint8_t* at) {
    std::memset(at, GuardValue, GuardBytes);
}

bool guardIntact(const std::uint8_t* at) {
    for (std::size_t k = 0; k < GuardBytes; ++k) {
        if (at[k] != GuardValue) return false;
    }
    return true;
}

void noteOverrun(const std::string& finding) {
    if (handlerSet != nullptr) {
        handlerSet(finding);
    } else if (kept.empty()) {
        kept = finding;
    }
}

std::string takeOverrun() {
    std::string finding;
    // Swapping with an empty string empties kept, which lets noteOverrun keep a new finding.
    finding.swap(kept);
    return finding;
}

void setOverrunHandler(void (*handler)(const std::string& finding)) {
    handlerSet = handler;
}

bool checkGuard(const std::uint8_t* guard, std::size_t size, const char* what, const char* call) {
    if (guardIntact(guard)) return true;
    noteOverrun("wrote past the " + std::to_string(size) + (size == 1 ? " byte of " : " bytes of ") + what +
                " in " + call);
    return false;
}

}  // namespace rijndael::plugin
