// The table files compiled into the program hold exactly the bytes of the
// files in data/, for every block length whose set is there, and nothing for
// any other pair of lengths.
#include <string>

#include <gtest/gtest.h>

#include "data/builtin_tables.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

TEST(BuiltinTables, EachHoldsTheBytesOfItsFileInData) {
    for (const int blockBits : {128, 192, 256}) {
        for (const int keyBits : {128, 192, 256}) {
            const std::string name = (blockBits == 128 ? "" : "block" + std::to_string(blockBits) + "/") +
                                     "table." + std::to_string(keyBits);
            SCOPED_TRACE(name);
            const std::string onDisk = test::readFile(test::dataFile(name));
            ASSERT_FALSE(onDisk.empty()) << "every set is committed in data/";
            const EmbeddedFile embedded = builtinTableFile(blockBits, keyBits);
            ASSERT_NE(embedded.bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(embedded.bytes), embedded.size), onDisk);
        }
    }
}

TEST(BuiltinTables, NoFileForOtherLengths) {
    const struct {
        int blockBits;
        int keyBits;
    } cases[] = {{64, 128}, {128, 64}, {128, 160}, {160, 128}, {0, 0}, {-128, 128}, {128, 1280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blockBits) + "/" + std::to_string(c.keyBits));
        const EmbeddedFile embedded = builtinTableFile(c.blockBits, c.keyBits);
        EXPECT_EQ(embedded.bytes, nullptr);
        EXPECT_EQ(embedded.size, 0u);
    }
}

}  // namespace
}  // namespace rijndael
