// The deterministic method's child, under memcheck: the secret (the key, or
// the input block) is marked undefined where the plug-in receives it, and
// everything that legitimately leaves the cipher (result codes, output
// blocks) is marked defined again, so that every report memcheck makes
// inside the plug-in is a branch or an address that depends on the secret.
// Without memcheck's header the helper is built without this method.
#include <cstring>
#include <string>
#include <vector>

#include "leaks/child_protocol.h"
#include "leaks/child_runs.h"
#include "records/seeded_generator.h"

#if defined(RIJNDAEL_HAVE_MEMCHECK)
#include <valgrind/memcheck.h>
#endif

namespace rijndael::leaks {

#if defined(RIJNDAEL_HAVE_MEMCHECK)

namespace {

void phase(std::string_view name) {
    const std::string text = std::string(PhasePrefix) + std::string(name) + "\n";
    VALGRIND_PRINTF("%s", text.c_str());
}

template <typename T>
void defined(T& value) {
    VALGRIND_MAKE_MEM_DEFINED(&value, sizeof value);
}

// The bytes of the key instance that change with the key: set up with a
// few keys, unmarked, and compared; bytes that differ between two set-ups of
// the same key (a pointer to memory allocated anew, a counter) do not count.
// Set-up code that reads the key through a table (hexadecimal digits, an
// S-box) hands memcheck defined values from then on; marking these bytes
// again after each set-up lets the block operations' use of the key schedule
// be followed all the same. The rest of the instance (lengths, direction,
// pointers) stays public.
std::vector<bool> keyDependentBytes(PluginCalls& calls, SeededGenerator& generator) {
    const std::size_t size = calls.keyInstanceSize();
    const auto* instance = static_cast<const unsigned char*>(calls.keyInstance());
    constexpr int Keys = 3;
    std::uint8_t bytes[Keys][MaxKeyBytes];
    std::vector<unsigned char> seen[Keys + 1];
    for (int probe = 0; probe <= Keys; ++probe) {
        if (probe < Keys) generator.fill(bytes[probe], static_cast<std::size_t>(calls.keyBytes()));
        PluginKey key;
        calls.prepare(bytes[probe % Keys], key);  // the last probe repeats the first key
        if (calls.setKey(key) != 0) return std::vector<bool>(size, false);
        seen[probe].assign(instance, instance + size);
    }
    std::vector<bool> dependent(size, false);
    for (std::size_t k = 0; k < size; ++k) {
        const bool changes = seen[1][k] != seen[0][k] || seen[2][k] != seen[0][k];
        dependent[k] = changes && seen[Keys][k] == seen[0][k];
    }
    return dependent;
}

void markDependent(PluginCalls& calls, const std::vector<bool>& dependent) {
    auto* instance = static_cast<unsigned char*>(calls.keyInstance());
    for (std::size_t k = 0; k < dependent.size();) {
        if (!dependent[k]) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < dependent.size() && dependent[end]) ++end;
        VALGRIND_MAKE_MEM_UNDEFINED(instance + k, end - k);
        k = end;
    }
}

}  // namespace

std::string memcheckRun(PluginCalls& calls, bool followKey) {
    // Fixed inputs: what memcheck reports depends on the code that runs, not
    // on the values, so a repeatable run is as good as any.
    SeededGenerator generator(followKey ? 0x6b6579u : 0x626c6f636bu);
    const std::size_t B = static_cast<std::size_t>(calls.blockBytes());
    const int keys = followKey ? MemcheckKeys : 1;
    const int blocks = followKey ? MemcheckBlocksPerKey : MemcheckInputBlocks;
    std::uint8_t in[MaxBlockBytes];
    std::uint8_t out[MaxBlockBytes];
    const std::vector<bool> dependent = followKey ? keyDependentBytes(calls, generator) : std::vector<bool>();
    for (int k = 0; k < keys; ++k) {
        std::uint8_t bytes[MaxKeyBytes];
        generator.fill(bytes, static_cast<std::size_t>(calls.keyBytes()));
        PluginKey key;
        calls.prepare(bytes, key);
        if (followKey) VALGRIND_MAKE_MEM_UNDEFINED(calls.keyMemory(key), calls.keyMemorySize());
        phase(KeySetUpPhase);
        int refused = calls.setKey(key);
        defined(refused);
        if (refused != 0) {
            phase(EndPhase);
            return std::string(RefusedLine) + "the key set-up returned " + std::to_string(refused);
        }
        if (followKey) markDependent(calls, dependent);
        phase(BlocksPhase);
        for (int b = 0; b < blocks; ++b) {
            generator.fill(in, B);
            if (!followKey) VALGRIND_MAKE_MEM_UNDEFINED(in, B);
            std::int32_t result = 0;
            bool done = calls.block(in, out, result);
            defined(done);
            defined(result);
            VALGRIND_MAKE_MEM_DEFINED(out, B);
            if (!done) {
                phase(EndPhase);
                return std::string(RefusedLine) + "a block operation returned " + std::to_string(result);
            }
        }
    }
    if (calls.hasRounds()) {
        // One call per round count, each the first to run its round's code
        // with this stack, so a place first reported under "round R" is
        // first reached in round R (decrypting: from Nr down, so the place
        // is first reached undoing round R + 1).
        generator.fill(in, B);
        const int Nr = calls.rounds();
        for (int step = 0; step <= Nr; ++step) {
            const int r = calls.decrypting() ? Nr - step : step;
            phase(std::string(RoundPhase) + std::to_string(r));
            if (!followKey) VALGRIND_MAKE_MEM_UNDEFINED(in, B);
            calls.roundState(in, out, r);
            VALGRIND_MAKE_MEM_DEFINED(out, B);
        }
    }
    phase(EndPhase);
    return std::string(CompleteLine);
}

#else

std::string memcheckRun(PluginCalls&, bool) {
    return std::string(RefusedLine) + "the deterministic method is not built into this helper";
}

#endif

}  // namespace rijndael::leaks
