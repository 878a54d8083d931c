/*
 * Turns the target's name into a cipher and the HelloInfo that describes it. A name that
 * peerArguments accepts is started as a peer program; any other is loaded as a shared library.
 */
#include "plugin_host/child_target.h"

#include <cstring>
#include <vector>

#include "plugin_host/peer_cipher.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/plugin_descriptor.h"
#include "plugin_host/plugin_loader.h"

namespace rijndael::plugin {

bool openTarget(const char* target, PeerFaultHandler onFault, CipherImplementation& cipher, HelloInfo& hello,
                std::string& why) {
    hello = HelloInfo{};
    std::vector<std::string> argv;
    if (peerArguments(target, argv)) {
        PeerHello peer;
        if (!peerLink().start(argv, peer, why)) return false;
        // Set only after start() has succeeded: a failure to start is told through `why`, not
        // through the handler.
        setPeerFaultHandler(onFault);
        cipher = peerCipher(peerLink(), peer, target);
        hello.kind = PipePeerKind;
        hello.pairs = peer.pairs;
        hello.hasRounds = cipher.blockRounds != nullptr;
        hello.innerLoop = cipher.monteCarloSteps != nullptr;
        hello.hasRoundKeys = cipher.roundKeys != nullptr;
        // Copies at most one byte less than the array holds, so the zero left by the reset above
        // still ends a truncated name.
        std::strncpy(hello.name, peer.name.c_str(), sizeof hello.name - 1);
        return true;
    }
    const PluginDescriptor* plugin = loadPlugin(target, why);
    if (plugin == nullptr) return false;
    cipher = implementationOf(*plugin, target);
    hello.kind = plugin->kind;
    hello.pairs = cipher.pairs;
    hello.hasRounds = cipher.blockRounds != nullptr;
    hello.hasRoundKeys = cipher.roundKeys != nullptr;
    if (plugin->name != nullptr) std::strncpy(hello.name, plugin->name, sizeof hello.name - 1);
    return true;
}

}  // namespace rijndael::plugin
