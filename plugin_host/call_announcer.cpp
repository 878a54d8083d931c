/*
 * Wraps a cipher implementation so that its calls are announced and then forwarded with unchanged
 * arguments and results. announcingCalls stores the real implementation and the descriptor in
 * file-wide state that the forwarding functions read, so it must run before them. beginRecord
 * clears the flags that hold each kind of call to one announcement a record.
 */
#include "plugin_host/call_announcer.h"

#include "plugin_host/protocol.h"

namespace rijndael::plugin {

namespace {

const CipherImplementation* inner = nullptr;
int replies = -1;
bool announced[5] = {};

void announce(PluginCall call) {
    const auto k = static_cast<std::uint8_t>(call);
    // The value of the call is both the index here and the byte sent, so it has to stay below the
    // array's 5 entries. A negative descriptor turns announcements off.
    if (announced[k] || replies < 0) return;
    announced[k] = true;
    writeMessage(replies, MessageType::CallBegins, &k, 1);
}

std::int32_t makeKey(void* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    announce(PluginCall::MakeKey);
    return inner->makeKey(key, direction, keyLen, keyMaterial);
}

std::int32_t cipherInit(void* cipher, std::uint8_t mode, const char* IV) {
    announce(PluginCall::CipherInit);
    return inner->cipherInit(cipher, mode, IV);
}

std::int32_t blockEncrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    announce(PluginCall::BlockEncrypt);
    return inner->blockEncrypt(cipher, key, input, inputLen, outBuffer);
}

std::int32_t blockDecrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    announce(PluginCall::BlockDecrypt);
    return inner->blockDecrypt(cipher, key, input, inputLen, outBuffer);
}

std::int32_t blockRounds(const void* cipher, const void* key, const std::uint8_t* input,
                         std::int32_t inputLen, std::uint8_t* outBuffer, std::int32_t rounds) {
    announce(PluginCall::BlockRounds);
    return inner->blockRounds(cipher, key, input, inputLen, outBuffer, rounds);
}

}  // namespace

CipherImplementation announcingCalls(const CipherImplementation& cipher, int fd) {
    static CipherImplementation wrapped;
    static CipherImplementation original;
    // The caller may assign the result back to the variable it passed in. With a pointer to that
    // variable, inner would then lead to these wrappers and they would call themselves without
    // end.
    original = cipher;
    inner = &original;
    replies = fd;
    // The full copy keeps the name, the sizes and the optional functions; those not replaced below
    // run unannounced.
    wrapped = cipher;
    wrapped.makeKey = makeKey;
    wrapped.cipherInit = cipherInit;
    wrapped.blockEncrypt = blockEncrypt;
    wrapped.blockDecrypt = blockDecrypt;
    wrapped.blockRounds = cipher.blockRounds != nullptr ? blockRounds : nullptr;
    return wrapped;
}

bool beginRecord(int fd, std::int32_t index) {
    // Cleared before the record is named, so its first call of each kind is announced after
    // RecordBegins.
    for (bool& a : announced) a = false;
    return writeValue(fd, MessageType::RecordBegins, index);
}

}  // namespace rijndael::plugin
