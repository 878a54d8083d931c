// The published AES response files of Debian's python3-cryptography-vectors,
// used as test data only: the known-answer and multi-block files of ECB and
// CBC for 128-bit blocks (LF line ends, no Monte Carlo files). Tests that need
// them skip, saying so, when the package is not installed.
//
// The files are read here by a reader of their own, apart from the product's,
// so a test of the product's reader has something independent to compare with.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rijndael::test {

// The package's ciphers/AES directory (RIJNDAEL_PUBLISHED_AES overrides it),
// or "" when it does not exist.
std::string publishedAesDirectory();

// "... is not installed: the test needs the published response files", for GTEST_SKIP.
std::string publishedAesMissing();

// Every ECB/*.rsp and CBC/*.rsp file below the directory, sorted by path.
std::vector<std::string> publishedRspFiles();

// One record of a response file: its fields by name (COUNT, KEY, IV,
// PLAINTEXT, CIPHERTEXT) as written.
struct PublishedRecord {
    std::map<std::string, std::string> fields;
};

// Sections by their heading without brackets ("ENCRYPT", "DECRYPT").
struct PublishedFile {
    std::map<std::string, std::vector<PublishedRecord>> sections;
};

// The file read loosely: "#" lines skipped, "[X]" opens section X, "A = b"
// adds a field to the open record, a blank line closes it. Throws
// std::runtime_error when the file cannot be read.
PublishedFile readPublishedFile(const std::string& path);

}  // namespace rijndael::test
