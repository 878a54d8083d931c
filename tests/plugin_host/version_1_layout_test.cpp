// The program's own description of version 1's layout (plugin_version_1.h)
// against the copy of version 1 of the header that plug-ins were built with.
#include <cstddef>

#include <gtest/gtest.h>

#include "plugin_host/plugin_version_1.h"
#include "tests/plugin_host/plugins/version_1/rijndael-vectors/plugin.h"

namespace rijndael::plugin {
namespace {

namespace v1 = version1;

// Compares two declarations of the same structures at compile time, so a difference in layout
// stops the build before any test runs. The macro takes one field name for both sides, so the
// names must match too. It compares offset and size, not the field's type.
#define SAME_FIELD(Mine, Theirs, field)                               \
    static_assert(offsetof(Mine, field) == offsetof(Theirs, field) && \
                  sizeof(Mine::field) == sizeof(Theirs::field))

SAME_FIELD(v1::Descriptor, rv_plugin, version);
SAME_FIELD(v1::Descriptor, rv_plugin, kind);
SAME_FIELD(v1::Descriptor, rv_plugin, name);
SAME_FIELD(v1::Descriptor, rv_plugin, pairs);
SAME_FIELD(v1::Descriptor, rv_plugin, cipher_interface);
SAME_FIELD(v1::Descriptor, rv_plugin, block_function);
SAME_FIELD(v1::CipherInterface, rv_cipher_interface, key_size);
SAME_FIELD(v1::CipherInterface, rv_cipher_interface, cipher_alignment);
SAME_FIELD(v1::CipherInterface, rv_cipher_interface, make_key);
SAME_FIELD(v1::CipherInterface, rv_cipher_interface, block_rounds);
SAME_FIELD(v1::BlockFunction, rv_block_function, context_size);
SAME_FIELD(v1::BlockFunction, rv_block_function, set_key);
SAME_FIELD(v1::BlockFunction, rv_block_function, decrypt_rounds);
// Equal totals can catch what the field list does not, such as a field added at the end of one
// structure only.
static_assert(sizeof(v1::Descriptor) == sizeof(rv_plugin) &&
              sizeof(v1::CipherInterface) == sizeof(rv_cipher_interface) &&
              sizeof(v1::BlockFunction) == sizeof(rv_block_function));

// With the version at offset 0, it can be read before the rest of the layout is known. SAME_FIELD
// ties the program's Descriptor to the same offset.
TEST(Version1Layout, VersionIsTheFirstFieldOfBoth) {
    EXPECT_EQ(offsetof(rv_plugin, version), 0u);
    EXPECT_EQ(RV_PLUGIN_VERSION, 1u);
}

}  // namespace
}  // namespace rijndael::plugin
