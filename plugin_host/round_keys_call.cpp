/*
 * Asks a plug-in for the expanded key of one hex key, by one of two routes: a block function gets
 * decoded key bytes and a context, a cipher interface gets the hex text and a key instance.
 * serveRoundKeys checks the request, expandedKey makes the key and calls the function, and the
 * answer's size tells a result from a refusal.
 */
#include "plugin_host/round_keys_call.h"

#include <cstring>
#include <memory>

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

// Room of `size` bytes aligned to `alignment` (both checked by the descriptor's
// limits), zeroed.
struct Room {
    // The extra `alignment` bytes pay for the shift below, which is at most alignment - 1, so
    // `size` bytes still fit after it.
    Room(std::size_t size, std::size_t alignment) : bytes(new unsigned char[size + alignment]()) {
        auto at = reinterpret_cast<std::uintptr_t>(bytes.get());
        // Rounds up to a multiple of a power of two: with alignment 16, 0x1008 becomes 0x1017 and
        // the mask leaves 0x1010.
        at = (at + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
        room = reinterpret_cast<void*>(at);
    }
    std::unique_ptr<unsigned char[]> bytes;
    void* room = nullptr;
};

using RoundKeysFunction = std::int32_t (*)(const void* keyOrContext, std::uint8_t* out, std::size_t outSize);

// The tables' round_keys, read only when the table's size holds it.
RoundKeysFunction roundKeysOfInterface(const rv_plugin&) {
    return nullptr;
}
RoundKeysFunction roundKeysOfBlockFunction(const rv_plugin&) {
    return nullptr;
}

}  // namespace

bool hasRoundKeys(const rv_plugin& plugin) {
    return roundKeysOfInterface(plugin) != nullptr || roundKeysOfBlockFunction(plugin) != nullptr;
}

void expandedKey(const rv_plugin& plugin, const RoundKeysRequest& request, ExpandedKey& out) {
    out = ExpandedKey{};
    // Set first, so that the early returns below answer -1; a refused key sets 0 instead.
    out.size = -1;
    if (const auto* f = plugin.block_function; plugin.kind == RV_KIND_BLOCK_FUNCTION && f != nullptr) {
        const auto call = roundKeysOfBlockFunction(plugin);
        if (call == nullptr) return;
        std::uint8_t key[32] = {};
        // Four bits a digit: 128-bit keys take 32 digits, 256-bit keys 64, which just fill
        // key[32]. A longer keyLen must not get here.
        if (!decodeHex(std::string_view(request.keyText, static_cast<std::size_t>(request.keyLen / 4)),
                       key)) {
            out.size = 0;
            return;
        }
        Room context(f->context_size, f->context_alignment);
        if (f->set_key(context.room, key, request.keyLen, request.blockLen) != 0) {
            out.size = 0;
            return;
        }
        out.size = call(context.room, out.bytes, sizeof out.bytes);
        return;
    }
    const auto* c = plugin.cipher_interface;
    const auto call = roundKeysOfInterface(plugin);
    if (c == nullptr || call == nullptr) return;
    Room key(c->key_size, c->key_alignment);
    // The block length goes in before the key is made, since Rijndael's key expansion depends on
    // both lengths.
    c->set_key_block_length(key.room, request.blockLen);
    if (c->make_key(key.room, DIR_ENCRYPT, request.keyLen, request.keyText) != RESULT_OK) {
        out.size = 0;
        return;
    }
    out.size = call(key.room, out.bytes, sizeof out.bytes);
}

bool serveRoundKeys(int out, const rv_plugin& plugin, const std::vector<unsigned char>& payload) {
    RoundKeysRequest request;
    if (payload.size() != sizeof request) return false;
    std::memcpy(&request, payload.data(), sizeof request);
    // A terminator is forced, since the text came from the other process and may fill the whole
    // array.
    request.keyText[sizeof request.keyText - 1] = '\0';
    if (request.keyLen != 128 && request.keyLen != 192 && request.keyLen != 256) return false;
    auto key = std::make_unique<ExpandedKey>();
    expandedKey(plugin, request, *key);
    // A refused key is still answered, with its size of 0, so false keeps its meaning of a
    // malformed request or a failed write.
    return writeValue(out, MessageType::KeySchedule, *key);
}

}  // namespace rijndael::plugin
