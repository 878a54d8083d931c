// A vector set of the validation program's JSON protocol, as read and
// written: the prompt (test groups of AFT or MCT tests with their inputs)
// and the response (the same groups and tests by id, with their results).
// A file holds the vector set itself, or an array of a session header and
// the vector set; a response keeps the packaging of its prompt.
//
// Wider blocks, which nothing publishes, are an optional "blockLen" member of
// a test group (absent: 128).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/validation_cases.h"

namespace rijndael::acvp {

using Bytes = std::vector<std::uint8_t>;

enum class TestType : std::uint8_t { Aft, Mct };

// Entry i of an MCT test's resultsArray: the record with COUNT = i.
struct MonteCarloEntry {
    Bytes key;
    Bytes iv;  // CBC only
    Bytes pt;
    Bytes ct;
};

struct TestCase {
    std::int64_t tcId = 0;
    // The prompt's inputs.
    Bytes key;
    Bytes iv;    // CBC only
    Bytes data;  // pt encrypting, ct decrypting
    // The response's results: `result` (ct encrypting, pt decrypting) of an
    // AFT test, `resultsArray` of an MCT test.
    bool answered = false;
    Bytes result;
    bool resultIsCt = true;  // read from "ct" (an encryption's result), not "pt"
    std::vector<MonteCarloEntry> resultsArray;
};

struct TestGroup {
    std::int64_t tgId = 0;
    TestType type = TestType::Aft;
    std::uint8_t direction = 0;  // DIR_ENCRYPT or DIR_DECRYPT
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    std::vector<TestCase> tests;
};

struct VectorSet {
    std::int64_t vsId = 0;
    ChainingMode mode = ChainingMode::Ecb;
    std::string revision = "1.0";
    std::vector<TestGroup> groups;
    // The session header before the vector set in an array, as JSON text;
    // empty when the file is the vector set alone.
    std::string sessionHeader;
};

// "ACVP-AES-ECB" or "ACVP-AES-CBC".
const char* algorithmName(ChainingMode mode);

// The suite a group's tests belong to (MMT for AFT, MCT for MCT).
ValidationSuite suiteOf(const VectorSet& set, const TestGroup& group);

}  // namespace rijndael::acvp
