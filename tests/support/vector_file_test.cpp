// The vector-file reader: records apart by empty lines, comments, fields in
// their order, hexadecimal values with blanks, and the errors that name the
// file and line.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/vector_file.h"

namespace rijndael::test {
namespace {

TEST(VectorFile, RecordsFieldsAndComments) {
    TempDir dir;
    writeFile(dir.file("sample.vec"),
              "# A source line\n"
              "\n"
              "Key = 00 01\n"
              "  In=  aB  \n"
              "# inside a record\n"
              "Out = 1234\n"
              "\n\n"
              "Key = ff\r\n"
              "Note = a = b\n");
    const auto records = readVectorFile(dir.file("sample.vec"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].where(), "sample.vec:3");
    EXPECT_EQ(toHex(records[0].bytes("Key")), "0001");
    // The text keeps its letter case and loses only the outer blanks; the case goes when the bytes
    // are printed again.
    EXPECT_EQ(records[0].text("In"), "aB");
    EXPECT_EQ(toHex(records[0].bytes("In")), "ab");
    EXPECT_EQ(toHex(records[0].bytes("Out")), "1234");
    EXPECT_FALSE(records[0].has("Note"));
    EXPECT_EQ(records[1].where(), "sample.vec:9");
    EXPECT_EQ(toHex(records[1].bytes("Key")), "ff");
    EXPECT_EQ(records[1].text("Note"), "a = b");
    EXPECT_THROW(records[1].text("In"), std::invalid_argument);
}

TEST(VectorFile, MistakesInTheFileAreErrors) {
    TempDir dir;
    writeFile(dir.file("bad.vec"), "Key = 00\nno equals sign\n");
    // Three digits make a well-formed field, so reading the file succeeds and only bytes() throws.
    writeFile(dir.file("odd.vec"), "Key = 001\n");
    writeFile(dir.file("empty.vec"), "# nothing but a comment\n");
    try {
        readVectorFile(dir.file("bad.vec"));
        // Without this a reader that returned normally would skip the handler and the test would
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "bad.vec:2: not a \"Name = value\" line");
    }
    EXPECT_THROW(readVectorFile(dir.file("odd.vec"))[0].bytes("Key"), std::invalid_argument);
    // A file of comments alone opens no record, which counts as an error so that a runner cannot
    // pass on zero vectors.
    EXPECT_THROW(readVectorFile(dir.file("empty.vec")), std::runtime_error);
    EXPECT_THROW(readVectorFile(dir.file("missing.vec")), std::runtime_error);
}

}  // namespace
}  // namespace rijndael::test
