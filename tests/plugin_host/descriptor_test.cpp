// The checks of a descriptor before anything of the plug-in is called, as a
// table: each case changes one thing of a good descriptor.
#include <cstddef>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "plugin_host/plugin_descriptor.h"

namespace rijndael::plugin {
namespace {

// Builds one valid plug-in descriptor from stub functions, changes single fields of it and checks
// what the host makes of the result. descriptorFault gives a sentence for a bad descriptor and an
// empty string for a good one; readDescriptor fills a separate PluginDescriptor, from which
// implementationOf makes the cipher the host uses. The tests look at whether a stub's pointer
// arrives, is null or is replaced, not at what the stub computes.
int setKey(void*, const std::uint8_t*, std::int32_t, std::int32_t) {
    return 0;
}
// Fills both the encrypt_block and the decrypt_block slot. Sixteen bytes are one block of the only
// pair the default descriptor declares, 128-bit keys with 128-bit blocks.
void copyBlock(const void*, const std::uint8_t* in, std::uint8_t* out) {
    std::copy(in, in + 16, out);
}
// Not in the default table; tests that need round functions put it in one or both of the slots.
void rounds(const void*, const std::uint8_t* in, std::uint8_t* out, std::int32_t) {
    std::copy(in, in + 16, out);
}
void setLength(void*, std::int32_t) {}
std::int32_t makeKey(void*, std::uint8_t, std::int32_t, const char*) {
    return RV_RESULT_OK;
}
std::int32_t cipherInit(void*, std::uint8_t, const char*) {
    return RV_RESULT_OK;
}
// Reports the number of bits it was given as its result and fills both operation slots of the
// cipher interface.
std::int32_t operation(const void*, const void*, const std::uint8_t*, std::int32_t bits, std::uint8_t*) {
    return bits;
}

// A plug-in's descriptor with both kinds of table beside it. The plugin member points into the
// same object, so a copy would still point at the original's tables; pass it by reference.
struct Descriptor {
    // A context of 16 bytes aligned to 8. The four nulls at the end are the two round functions,
    // destroy_context and round_keys, which a good table may leave out.
    rv_block_function block{
        sizeof(rv_block_function), 16, 8, setKey, copyBlock, copyBlock, nullptr, nullptr, nullptr, nullptr};
    // Key instances of 64 bytes aligned to 8 and cipher instances of 32 bytes aligned to 4. It
    // stays unreferenced until asCipherInterface is called or a test sets the pointer.
    rv_cipher_interface cipher{sizeof(rv_cipher_interface),
                               64,
                               8,
                               32,
                               4,
                               setLength,
                               setLength,
                               makeKey,
                               cipherInit,
                               operation,
                               operation,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
    // Starts as a block function: the null is the cipher interface's slot, and the last field
    // points at the block table above.
    rv_plugin plugin{RV_PLUGIN_VERSION,
                     sizeof(rv_plugin),
                     RV_KIND_BLOCK_FUNCTION,
                     RV_PAIR(128, 128),
                     "test",
                     nullptr,
                     &block};

    // Changes the kind and both pointers together, because a descriptor that gives both tables, or
    // lacks the table of its kind, is a fault in itself.
    void asCipherInterface() {
        plugin.kind = RV_KIND_CIPHER_INTERFACE;
        plugin.block_function = nullptr;
        plugin.cipher_interface = &cipher;
    }
};

TEST(Descriptor, GoodDescriptorsOfBothKinds) {
    Descriptor d;
    EXPECT_EQ(descriptorFault(d.plugin), "");
    d.plugin.pairs = RV_ALL_PAIRS;
    d.asCipherInterface();
    EXPECT_EQ(descriptorFault(d.plugin), "");
    d.block.context_size = RV_MAX_INSTANCE_SIZE;
    d.block.context_alignment = RV_MAX_INSTANCE_ALIGNMENT;
    EXPECT_EQ(descriptorFault(d.plugin), "") << "the limits themselves are allowed";
}

TEST(Descriptor, EachFaultIsNamed) {
    struct Case {
        const char* what;
        // Gets a good descriptor by reference and changes it in place.
        std::function<void(Descriptor&)> spoil;
        const char* fault;
    };
    // Each row breaks one rule, so the sentence expected can come from one check alone. The sizes
    // in the sentences are those of 8-byte pointers: a block function table cut at decrypt_rounds
    // has 56 bytes, one pointer short of the required 64.
    const Case cases[] = {
        {"an unknown version", [](Descriptor& d) { d.plugin.version = 3; },
         "has a descriptor of version 3; this program reads versions 1 and 2"},
        {"no version at all", [](Descriptor& d) { d.plugin.version = 0; },
         "has a descriptor of version 0; this program reads versions 1 and 2"},
        {"a descriptor smaller than its version's", [](Descriptor& d) { d.plugin.size = 24; },
         "gives a descriptor of 24 bytes, smaller than the 40 of version 2"},
        {"a table without its required fields",
         [](Descriptor& d) { d.block.size = offsetof(rv_block_function, decrypt_rounds); },
         "gives a block function table of 56 bytes, smaller than the 64 of version 2"},
        {"both tables", [](Descriptor& d) { d.plugin.cipher_interface = &d.cipher; },
         "gives both a cipher interface and a block function table; a plug-in gives the table of its kind "
         "only"},
        {"no name", [](Descriptor& d) { d.plugin.name = nullptr; }, "gives no name (name is NULL)"},
        {"no pair", [](Descriptor& d) { d.plugin.pairs = 0; }, "declares no key/block pair"},
        {"a pair outside the nine", [](Descriptor& d) { d.plugin.pairs = 0x201; },
         "declares a key/block pair outside the nine (pairs 0x201)"},
        {"an unknown kind", [](Descriptor& d) { d.plugin.kind = 3; }, "is of an unknown kind 3"},
        {"a block function without its table", [](Descriptor& d) { d.plugin.block_function = nullptr; },
         "is a block function but gives no table of it"},
        {"a cipher interface without its table",
         [](Descriptor& d) {
             // Has to come first, since it sets the very pointer that the next line clears.
             d.asCipherInterface();
             d.plugin.cipher_interface = nullptr;
         },
         "is a cipher interface but gives no table of it"},
        {"an empty context", [](Descriptor& d) { d.block.context_size = 0; },
         "gives a context size 0 out of range (1 to 16384 bytes)"},
        {"a context too large", [](Descriptor& d) { d.block.context_size = RV_MAX_INSTANCE_SIZE + 1; },
         "gives a context size 16385 out of range (1 to 16384 bytes)"},
        {"an alignment that is no power of two", [](Descriptor& d) { d.block.context_alignment = 12; },
         "gives a context alignment 12 that is no power of two up to 64"},
        {"an alignment too strict", [](Descriptor& d) { d.block.context_alignment = 128; },
         "gives a context alignment 128 that is no power of two up to 64"},
        {"no decryption", [](Descriptor& d) { d.block.decrypt_block = nullptr; },
         "gives no decrypt_block function"},
        {"rounds one way only", [](Descriptor& d) { d.block.encrypt_rounds = rounds; },
         "gives one of encrypt_rounds and decrypt_rounds without the other"},
        {"a key instance too large",
         [](Descriptor& d) {
             d.asCipherInterface();
             // 1 shifted left by 20 is 1048576, the number in the sentence and far above the limit
             // of 16384.
             d.cipher.key_size = 1u << 20;
         },
         "gives a key instance size 1048576 out of range (1 to 16384 bytes)"},
        {"a cipher instance of alignment 0",
         [](Descriptor& d) {
             d.asCipherInterface();
             // Zero needs refusing in its own right: the usual test for a power of two, x & (x -
             // 1) == 0, lets it through.
             d.cipher.cipher_alignment = 0;
         },
         "gives a cipher instance alignment 0 that is no power of two up to 64"},
        {"no makeKey",
         [](Descriptor& d) {
             d.asCipherInterface();
             d.cipher.make_key = nullptr;
         },
         "gives no make_key function"},
        {"no block-length setter",
         [](Descriptor& d) {
             d.asCipherInterface();
             d.cipher.set_cipher_block_length = nullptr;
         },
         "gives no set_cipher_block_length function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh descriptor for each row, so that changes do not add up.
        Descriptor d;
        c.spoil(d);
        EXPECT_EQ(descriptorFault(d.plugin), c.fault);
    }
}

TEST(Descriptor, ABlockFunctionHasRoundsOnlyWithBothFunctions) {
    Descriptor d;
    PluginDescriptor read;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(implementationOf(read, "test").blockRounds, nullptr);
    // Both are set before the descriptor is read again; with one alone the reading would report a
    // fault instead.
    d.block.encrypt_rounds = rounds;
    d.block.decrypt_rounds = rounds;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    const CipherImplementation cipher = implementationOf(read, "test");
    EXPECT_NE(cipher.blockRounds, nullptr);
    EXPECT_EQ(cipher.pairs, RV_PAIR(128, 128));
    // At least the 16 bytes of context that the table asks for; the host may need room for more.
    EXPECT_GE(cipher.keyInstanceSize, 16u);
}

// A stub for the optional clean-up fields, destroy_context and release_cipher.
void release(void*) {}

// A table is read up to its own size: fields past it stay null, whatever
// lies in memory after it, and a table larger than this header's is read
// for the fields this header knows.
TEST(Descriptor, OptionalFieldsAreReadOnlyWithinTheTablesSize) {
    Descriptor d;
    d.block.destroy_context = release;
    PluginDescriptor read;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(read.blockFunction.destroy_context, release);
    // The table now ends just before destroy_context, although the pointer is still set in memory.
    // Reading into the same object also shows that the value read before does not survive.
    d.block.size = offsetof(rv_block_function, destroy_context);
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(read.blockFunction.destroy_context, nullptr) << "a table of the required fields only";
    EXPECT_EQ(read.blockFunction.decrypt_block, copyBlock);

    // Stands for the table of a later header: the known fields, then one this program has no name
    // for.
    struct Later {
        rv_cipher_interface known;
        void (*added)(void);
    } later{};
    d.asCipherInterface();
    later.known = d.cipher;
    // Set after the copy above, which brings along the size of the shorter table.
    later.known.size = sizeof later;
    later.known.release_cipher = release;
    // Replaces the pointer to d.cipher that asCipherInterface has set.
    d.plugin.cipher_interface = &later.known;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(read.cipherInterface.release_cipher, release);
    // Checked only for being there, since the host may give a function of its own that calls the
    // plug-in's.
    EXPECT_NE(implementationOf(read, "test").releaseCipher, nullptr) << "the release, behind the guards";
    // release_key was left null and has to stay null, not become a wrapper around nothing.
    EXPECT_EQ(implementationOf(read, "test").releaseKey, nullptr);
}

// round_keys, the last optional field, of a table built before it was added
// (its size ends at destroy_context) is never read.
TEST(Descriptor, RoundKeysAreReadOnlyFromATableThatHoldsThem) {
    Descriptor d;
    // 176 bytes are the 11 round keys of 16 bytes that a 128-bit key and 128-bit blocks need.
    d.block.round_keys = [](const void*, std::uint8_t*, std::size_t) -> std::int32_t { return 176; };
    PluginDescriptor read;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_NE(implementationOf(read, "test").roundKeys, nullptr);
    // Cuts the table right before round_keys; the pointer itself stays set, so only the size can
    // make it read as null.
    d.block.size = offsetof(rv_block_function, round_keys);
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(read.blockFunction.round_keys, nullptr);
    EXPECT_EQ(implementationOf(read, "test").roundKeys, nullptr);

    d.asCipherInterface();
    d.cipher.round_keys = d.block.round_keys;
    d.cipher.size = offsetof(rv_cipher_interface, round_keys);
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    EXPECT_EQ(implementationOf(read, "test").roundKeys, nullptr);
    // With the full size the same pointer counts again, which shows that the size alone hid it.
    d.cipher.size = sizeof d.cipher;
    ASSERT_EQ(readDescriptor(&d.plugin, read), "");
    // Compared by address, as a cipher interface's function is handed on unchanged.
    EXPECT_EQ(implementationOf(read, "test").roundKeys, d.cipher.round_keys);
}

}  // namespace
}  // namespace rijndael::plugin
