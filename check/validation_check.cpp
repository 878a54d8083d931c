/*
 * Recomputes the answers of validation responses with this program's cipher and reports each
 * difference as a finding. ResponseCheck works on a response file, which carries its own inputs,
 * and locates findings by line. VectorSetCheck takes the inputs from a separate prompt, pairs
 * groups and tests with the response by id, and locates findings by JSON path. Both use
 * computeValidationCase for independent cases and validationMonteCarloChain for chained ones. Each
 * gathers its findings in found_ and moves them out at the end of run, so an object serves one
 * run.
 */
#include "check/validation_check.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "cipher_api/cipher_api.h"
#include "formats/cavp/cavp_test_records.h"
#include "records/validation_compute.h"
#include "records/validation_monte_carlo.h"
#include "text/hex.h"

namespace rijndael::check {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hex(const Bytes& bytes) {
    return lowerHexString(bytes.data(), static_cast<int>(bytes.size()));
}

// Reads on from the subject of the finding, as in "is 00ff, expected 00fe".
std::string differs(const Bytes& got, const Bytes& expected) {
    return "is " + hex(got) + ", expected " + hex(expected);
}

// The JSON documents' own case.
std::string differsUpper(const Bytes& got, const Bytes& expected) {
    return "is " + hexString(got.data(), static_cast<int>(got.size())) + ", expected " +
           hexString(expected.data(), static_cast<int>(expected.size()));
}

// Names the cipher call that failed and the number it returned, to follow "cannot be computed: ".
std::string callText(const CallFailure& failure) {
    return std::string(failedCallName(failure.call)) + " returned " + std::to_string(failure.result);
}

// ---- Response files --------------------------------------------------------------

const char* heading(const cavp::Section& section) {
    // Any direction other than DIR_ENCRYPT is taken as decryption, here and in the two functions
    // below.
    return section.direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT";
}

// The value a record answers with. dataName gives the opposite one, the input, so the two must
// change together.
const char* resultName(const cavp::Section& section) {
    return section.direction == DIR_ENCRYPT ? "CIPHERTEXT" : "PLAINTEXT";
}

const char* dataName(const cavp::Section& section) {
    return section.direction == DIR_ENCRYPT ? "PLAINTEXT" : "CIPHERTEXT";
}

// Gives "DECRYPT COUNT = 5", since a count alone would not tell the records of two sections apart.
std::string contextOf(const cavp::Section& section, const cavp::Record& record) {
    return std::string(heading(section)) + " COUNT = " + std::to_string(record.count);
}

class ResponseCheck {
public:
    explicit ResponseCheck(const cavp::File& file) : file_(file) {}

    FileFindings run(const std::vector<cavp::Message>& notes) {
        for (const cavp::Message& note : notes) {
            found_.notes.push_back({Location::atLine(note.line), "", "", note.text, true});
        }
        for (const cavp::Section& section : file_.sections) {
            // Monte Carlo records depend on one another and need the whole chain; the records of
            // other tests are each computed from their own inputs.
            if (file_.suite.test == ValidationTest::MCT) {
                checkChain(section);
            } else {
                checkRecords(section);
            }
        }
        // The records the test holds: a file of 6 of VarKey's 128 records, or
        // of one direction, has every result right and is still no VarKey file.
        for (const cavp::RecordFault& fault : cavp::testRecordFaults(file_)) {
            finding(fault.line, fault.context, fault.subject, fault.text);
        }
        // The record faults come last but may belong to earlier lines. The stable sort puts them
        // in place and keeps a wrong value ahead of a record fault on the same line.
        std::stable_sort(found_.findings.begin(), found_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.where.line < b.where.line; });
        return std::move(found_);
    }

private:
    // The last field is false for a finding; the notes added in run have true there.
    void finding(std::size_t line, std::string context, std::string subject, std::string text) {
        found_.findings.push_back(
            {Location::atLine(line), std::move(context), std::move(subject), std::move(text), false});
    }

    // The record's result against `expected`.
    void checkResult(const cavp::Section& section, const cavp::Record& record, const Bytes& expected) {
        const cavp::Value& result = cavp::resultOf(section, record);
        // An absent result has no line of its own, so the finding goes to the line of its record.
        if (!result.present()) {
            finding(record.line, contextOf(section, record), "",
                    std::string("no ") + resultName(section) + " line");
        } else if (result.bytes != expected) {
            finding(result.line, contextOf(section, record), resultName(section),
                    differs(result.bytes, expected));
        }
    }

    void checkRecords(const cavp::Section& section) {
        for (const cavp::Record& record : section.records) {
            const ValidationCase c{record.key.bytes, record.iv.bytes, cavp::dataOf(section, record).bytes};
            Bytes expected;
            const CallFailure failure = computeValidationCase(file_.suite, section.direction, c, expected);
            if (failure.call != FailedCall::None) {
                finding(record.line, contextOf(section, record), "",
                        "cannot be computed: " + callText(failure));
                // One record that cannot be computed does not stop the others from being checked.
                continue;
            }
            checkResult(section, record, expected);
        }
    }

    // Every record against the chain from COUNT = 0: its inputs too, from
    // COUNT = 1 on, since they are results of the record before.
    void checkChain(const cavp::Section& section) {
        // front() needs a section with at least one record.
        const cavp::Record& first = section.records.front();
        const ValidationCase start{first.key.bytes, first.iv.bytes, cavp::dataOf(section, first).bytes};
        std::vector<ValidationMonteCarloResult> chain;
        // The chain starts from the inputs of the first record and never takes up a later value
        // from the file. A wrong result at COUNT = 3 is therefore reported there, and COUNT = 4 is
        // still held against the right inputs.
        const CallFailure failure = validationMonteCarloChain(file_.suite, section.direction, start,
                                                              ValidationMonteCarloRecords, chain);
        // Without the chain there is nothing to compare, so the section gets a single finding at
        // its first record.
        if (failure.call != FailedCall::None) {
            finding(first.line, contextOf(section, first), "", "cannot be computed: " + callText(failure));
            return;
        }
        const std::size_t count = section.records.size();
        // Stops at the shorter of the two; a difference in length is reported after the loop.
        for (std::size_t i = 0; i < count && i < chain.size(); ++i) {
            const cavp::Record& record = section.records[i];
            const ValidationCase& due = chain[i].inputs;
            const std::string context = contextOf(section, record);
            if (record.key.bytes != due.key) {
                finding(record.key.line, context, "KEY",
                        differs(record.key.bytes, due.key) + " (the chain from COUNT = 0)");
            }
            // Outside CBC the IV is not compared.
            if (file_.suite.mode == ChainingMode::Cbc && record.iv.bytes != due.iv) {
                finding(record.iv.line, context, "IV",
                        differs(record.iv.bytes, due.iv) + " (the chain from COUNT = 0)");
            }
            const cavp::Value& data = cavp::dataOf(section, record);
            if (data.bytes != due.input) {
                finding(data.line, context, dataName(section),
                        differs(data.bytes, due.input) + " (the chain from COUNT = 0)");
            }
            checkResult(section, record, chain[i].output);
        }
        // With 98 records against a chain of 100, the finding stands at the last record and reads
        // "98 records where 100 are due".
        if (count < chain.size()) {
            finding(section.records.back().line, std::string(heading(section)), "",
                    std::to_string(count) + " records where " + std::to_string(chain.size()) + " are due");
        } else if (count > chain.size()) {
            // The index chain.size() is the first surplus record. Against a chain of 100 that is
            // records[100], and the text names COUNT = 99 as the last one due. The surplus records
            // get this one finding and are not compared.
            finding(section.records[chain.size()].line, std::string(heading(section)), "",
                    "records beyond COUNT = " + std::to_string(chain.size() - 1));
        }
    }

    const cavp::File& file_;
    FileFindings found_;
};

// ---- JSON responses ----------------------------------------------------------------

std::string ids(const acvp::TestGroup& group, const acvp::TestCase& test) {
    // Both ids go into the message because the indexes in a JSON path need not match them.
    return "(tgId " + std::to_string(group.tgId) + ", tcId " + std::to_string(test.tcId) + ")";
}

// Groups and tests are matched by id through one index of each side, built
// once: a group of 100,000 tests costs 100,000 look-ups, not their square.
using IdIndex = std::unordered_map<std::int64_t, std::size_t>;

// Checks in two passes: from the prompt to the response for missing or wrong answers, then from
// the response to the prompt for groups and tests that were not asked. It refers to both vector
// sets, which must outlive it.
class VectorSetCheck {
public:
    VectorSetCheck(const acvp::VectorSet& prompt, const acvp::VectorSet& response)
        : prompt_(prompt), response_(response) {}

    FileFindings run() {
        IdIndex answeredGroups;
        for (std::size_t g = 0; g < response_.groups.size(); ++g) {
            // emplace leaves an existing entry alone, so a repeated tgId keeps the index of its
            // first group.
            answeredGroups.emplace(response_.groups[g].tgId, g);
        }
        IdIndex askedGroups;
        for (std::size_t g = 0; g < prompt_.groups.size(); ++g) {
            askedGroups.emplace(prompt_.groups[g].tgId, g);
        }
        for (const acvp::TestGroup& asked : prompt_.groups) {
            const auto g = answeredGroups.find(asked.tgId);
            if (g == answeredGroups.end()) {
                // An absent group has no index, so the finding is placed at the array as a whole.
                at("testGroups", "has no group tgId " + std::to_string(asked.tgId));
                continue;
            }
            // The path uses the index in the response, where the reader has to look. If the
            // prompt's first group is tgId 2 and the response holds that id second, the path is
            // "testGroups[1]".
            checkGroup(asked, response_.groups[g->second], "testGroups[" + std::to_string(g->second) + "]");
        }
        // What the response answers that nobody asked is no answer either.
        for (std::size_t g = 0; g < response_.groups.size(); ++g) {
            const acvp::TestGroup& answered = response_.groups[g];
            const auto asked = askedGroups.find(answered.tgId);
            const std::string path = "testGroups[" + std::to_string(g) + "]";
            if (asked == askedGroups.end()) {
                at(path, "tgId " + std::to_string(answered.tgId) + " is no group of the prompt");
                continue;
            }
            // Built once for each answered group, outside the loop over its tests, which keeps
            // each test to one look-up.
            const IdIndex askedTests = indexOf(prompt_.groups[asked->second]);
            for (std::size_t t = 0; t < answered.tests.size(); ++t) {
                const acvp::TestCase& test = answered.tests[t];
                if (askedTests.count(test.tcId) == 0) {
                    at(path + ".tests[" + std::to_string(t) + "]",
                       "tcId " + std::to_string(test.tcId) + " is no test of the prompt's group tgId " +
                           std::to_string(answered.tgId));
                }
            }
        }
        return std::move(found_);
    }

private:
    // Maps each tcId of a group to its position; space is reserved first, so that filling a large
    // group does not rehash again and again.
    static IdIndex indexOf(const acvp::TestGroup& group) {
        IdIndex index;
        index.reserve(group.tests.size());
        for (std::size_t t = 0; t < group.tests.size(); ++t) {
            index.emplace(group.tests[t].tcId, t);
        }
        return index;
    }

    // Findings are left in the order they are made, the first pass before the second, since a path
    // has no line to sort by.
    void at(std::string path, std::string text) {
        found_.findings.push_back({Location::atPath(std::move(path)), "", "", std::move(text), false});
    }

    void checkGroup(const acvp::TestGroup& asked, const acvp::TestGroup& answered, const std::string& path) {
        // The suite comes from the prompt and the group asked, so what the response says about
        // itself does not change what is computed.
        const ValidationSuite suite = acvp::suiteOf(prompt_, asked);
        const IdIndex answers = indexOf(answered);
        for (const acvp::TestCase& test : asked.tests) {
            const auto t = answers.find(test.tcId);
            if (t == answers.end()) {
                at(path + ".tests", "has no test " + ids(asked, test));
                continue;
            }
            const std::string testPath = path + ".tests[" + std::to_string(t->second) + "]";
            const acvp::TestCase& answer = answered.tests[t->second];
            // Every type other than Aft is checked as a Monte Carlo test.
            if (asked.type == acvp::TestType::Aft) {
                checkAft(suite, asked, test, answer, testPath);
            } else {
                checkMct(suite, asked, test, answer, testPath);
            }
        }
    }

    void checkAft(const ValidationSuite& suite, const acvp::TestGroup& group, const acvp::TestCase& test,
                  const acvp::TestCase& answer, const std::string& path) {
        const bool encrypting = group.direction == DIR_ENCRYPT;
        const char* name = encrypting ? "ct" : "pt";
        // Three cases count as no answer: nothing given, a resultsArray where a single result is
        // due, and the result of the other direction. A test of an encrypting group that answers
        // with "pt" gets "has no ct".
        if (!answer.answered || !answer.resultsArray.empty() || answer.resultIsCt != encrypting) {
            at(path, std::string("has no ") + name + " " + ids(group, test));
            return;
        }
        Bytes expected;
        // Key, IV and data are those of the prompt's test; only the result is taken from the
        // answer.
        const CallFailure failure =
            computeValidationCase(suite, group.direction, {test.key, test.iv, test.data}, expected);
        if (failure.call != FailedCall::None) {
            at(path, "cannot be computed: " + callText(failure) + " " + ids(group, test));
        } else if (answer.result != expected) {
            // The path goes down to the field, as in "testGroups[0].tests[3].ct".
            at(path + "." + name, differsUpper(answer.result, expected) + " " + ids(group, test));
        }
    }

    void checkMct(const ValidationSuite& suite, const acvp::TestGroup& group, const acvp::TestCase& test,
                  const acvp::TestCase& answer, const std::string& path) {
        if (answer.resultsArray.empty()) {
            at(path, "has no resultsArray " + ids(group, test));
            return;
        }
        std::vector<ValidationMonteCarloResult> chain;
        // The chain runs from the values of the prompt, so the inputs in the response's first
        // entry are checked too.
        const CallFailure failure = validationMonteCarloChain(
            suite, group.direction, {test.key, test.iv, test.data}, ValidationMonteCarloRecords, chain);
        if (failure.call != FailedCall::None) {
            at(path, "cannot be computed: " + callText(failure) + " " + ids(group, test));
            return;
        }
        const bool encrypting = group.direction == DIR_ENCRYPT;
        const std::size_t count = answer.resultsArray.size();
        for (std::size_t i = 0; i < count && i < chain.size(); ++i) {
            const acvp::MonteCarloEntry& entry = answer.resultsArray[i];
            const std::string entryPath = path + ".resultsArray[" + std::to_string(i) + "]";
            const ValidationMonteCarloResult& due = chain[i];
            // The chain knows input and output, the entries "pt" and "ct". When encrypting, the
            // input is the plaintext; when decrypting, the output is, so the two swap places.
            const Bytes& duePt = encrypting ? due.inputs.input : due.output;
            const Bytes& dueCt = encrypting ? due.output : due.inputs.input;
            compare(entryPath + ".key", entry.key, due.inputs.key, group, test);
            if (suite.mode == ChainingMode::Cbc) {
                compare(entryPath + ".iv", entry.iv, due.inputs.iv, group, test);
            }
            compare(entryPath + ".pt", entry.pt, duePt, group, test);
            compare(entryPath + ".ct", entry.ct, dueCt, group, test);
        }
        // Tested after the loop, so the entries both sides have are compared even when the number
        // is wrong.
        if (count != chain.size()) {
            at(path + ".resultsArray", std::to_string(count) + " entries where " +
                                           std::to_string(chain.size()) + " are due " + ids(group, test));
        }
    }

    // Silent when the values are equal. An empty `got` also differs from a value that is due and
    // is reported like a wrong one.
    void compare(const std::string& path, const Bytes& got, const Bytes& expected,
                 const acvp::TestGroup& group, const acvp::TestCase& test) {
        if (got != expected) {
            at(path, differsUpper(got, expected) + " " + ids(group, test));
        }
    }

    const acvp::VectorSet& prompt_;
    const acvp::VectorSet& response_;
    FileFindings found_;
};

}  // namespace

// The checker refers to `file` only during this call; the result is moved out before the temporary
// object ends.
FileFindings checkResponseFile(const cavp::File& file, const std::vector<cavp::Message>& notes) {
    return ResponseCheck(file).run(notes);
}

// Both parameters have the same type, so swapped arguments would compile and check the prompt
// against the response.
FileFindings checkVectorSetResponse(const acvp::VectorSet& prompt, const acvp::VectorSet& response) {
    return VectorSetCheck(prompt, response).run();
}

}  // namespace rijndael::check
