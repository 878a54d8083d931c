/*
 * Compares the records of a parsed file with what its test prescribes and collects every departure
 * as a fault. Known-answer files are compared value by value with generated cases, multi-block
 * files only by data size and record count, and for any other test just the presence of both
 * directions is looked at. testRecordFaults builds one Faults object per call; its run walks the
 * sections in file order and then looks for a direction that has none. faultText turns a fault
 * into message text.
 */
#include "formats/cavp/cavp_test_records.h"

#include <cstdint>

#include "cipher_api/cipher_api.h"
#include "records/validation_compute.h"
#include "text/hex.h"

namespace rijndael::cavp {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hex(const Bytes& bytes) {
    return lowerHexString(bytes.data(), static_cast<int>(bytes.size()));
}

const char* heading(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT";
}

// Names the input of a direction, not its result: encryption takes PLAINTEXT, decryption
// CIPHERTEXT.
const char* dataName(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "PLAINTEXT" : "CIPHERTEXT";
}

// Good for one run: the faults gather in a member that run moves out at its end. It holds the file
// by reference, so the file must outlive it.
class Faults {
public:
    explicit Faults(const File& file) : file_(file), test_(validationTestName(file.suite.test)) {}

    std::vector<RecordFault> run() {
        const ValidationTest test = file_.suite.test;
        const std::vector<ValidationCase> encryption =
            isKnownAnswerTest(test) ? knownAnswerCases(file_.suite) : std::vector<ValidationCase>{};
        for (const Section& section : file_.sections) {
            if (isKnownAnswerTest(test)) {
                // The decryption cases are derived from the encryption ones by running the cipher;
                // the temporary list lives until the call returns.
                fixedRecords(section,
                             section.direction == DIR_ENCRYPT ? encryption : decryptionOf(encryption));
            } else if (test == ValidationTest::MMT) {
                multiblockRecords(section);
            }
        }
        for (const std::uint8_t direction : {DIR_ENCRYPT, DIR_DECRYPT}) {
            bool present = false;
            for (const Section& section : file_.sections) {
                present = present || section.direction == direction;
            }
            if (!present) {
                faults_.push_back({0, "", "",
                                   std::string("no [") + heading(direction) + "] section, which every " +
                                       test_ + " file has"});
            }
        }
        return std::move(faults_);
    }

private:
    void fault(std::size_t line, std::string context, std::string subject, std::string text) {
        faults_.push_back({line, std::move(context), std::move(subject), std::move(text)});
    }

    // The decryption records: each decrypts its encryption record's result.
    std::vector<ValidationCase> decryptionOf(const std::vector<ValidationCase>& encryption) const {
        std::vector<ValidationCase> cases;
        for (const ValidationCase& c : encryption) {
            // Key and IV carry over from the copy; only the input is overwritten, with the
            // ciphertext computed from the untouched original.
            ValidationCase d = c;
            if (computeValidationCase(file_.suite, DIR_ENCRYPT, c, d.input).call != FailedCall::None) {
                break;  // the project's own cipher on its own inputs: never
            }
            cases.push_back(std::move(d));
        }
        return cases;
    }

    void compare(const Value& value, const std::string& context, const char* name, const Bytes& due,
                 const std::string& tag) {
        // Whole byte strings are compared, so a value of another length is a fault too.
        if (value.bytes != due) {
            fault(value.line, context, name, "is " + hex(value.bytes) + ", expected " + hex(due) + " " + tag);
        }
    }

    void count(const Section& section, std::size_t due, const std::string& tag) {
        const std::size_t count = section.records.size();
        if (count < due) {
            fault(section.records.back().line, heading(section.direction), "",
                  std::to_string(count) + " records where " + std::to_string(due) + " are due " + tag);
        } else if (count > due && due > 0) {
            // Points at the first surplus record: with 10 due and 12 present that is records[10],
            // reported as beyond COUNT = 9. The test for due > 0 keeps due - 1 from wrapping
            // around.
            fault(section.records[due].line, heading(section.direction), "",
                  "records beyond COUNT = " + std::to_string(due - 1) + " " + tag);
        }
    }

    void fixedRecords(const Section& section, const std::vector<ValidationCase>& due) {
        const std::string tag = "(" + test_ + "'s fixed records)";
        // Pairs records with cases by position and stops at the shorter list; count then reports
        // the difference in length once.
        for (std::size_t i = 0; i < section.records.size() && i < due.size(); ++i) {
            const Record& record = section.records[i];
            const std::string context =
                std::string(heading(section.direction)) + " COUNT = " + std::to_string(record.count);
            compare(record.key, context, "KEY", due[i].key, tag);
            if (file_.suite.mode == ChainingMode::Cbc) {
                compare(record.iv, context, "IV", due[i].iv, tag);
            }
            compare(dataOf(section, record), context, dataName(section.direction), due[i].input, tag);
        }
        count(section, due.size(), tag);
    }

    void multiblockRecords(const Section& section) {
        const std::string tag = "(record COUNT = i of MMT holds i + 1 blocks)";
        const std::size_t blockBytes = static_cast<std::size_t>(file_.suite.blockLen / 8);
        for (const Record& record : section.records) {
            const Value& data = dataOf(section, record);
            const std::size_t blocks = data.bytes.size() / blockBytes;
            const std::size_t due = static_cast<std::size_t>(record.count) + 1;
            // With 128-bit blocks, 48 bytes are 3 blocks, which is right for COUNT = 2. Records
            // past the tenth are left to count, so they are not reported for their size as well.
            if (blocks != due && record.count < MultiblockRecords) {
                fault(data.line,
                      std::string(heading(section.direction)) + " COUNT = " + std::to_string(record.count),
                      dataName(section.direction),
                      "holds " + std::to_string(blocks) + " blocks, expected " + std::to_string(due) + " " +
                          tag);
            }
        }
        count(section, MultiblockRecords, "(MMT's ten records)");
    }

    const File& file_;
    const std::string test_;
    std::vector<RecordFault> faults_;
};

}  // namespace

std::vector<RecordFault> testRecordFaults(const File& file) {
    return Faults(file).run();
}

std::string faultText(const RecordFault& fault) {
    std::string text;
    // A record count fault has a context but no subject, giving "DECRYPT: 9 records where 10 are
    // due ..."; a missing section has neither and gives its text alone.
    if (!fault.context.empty()) {
        text += fault.context + ": ";
    }
    if (!fault.subject.empty()) {
        text += fault.subject + " ";
    }
    return text + fault.text;
}

}  // namespace rijndael::cavp
