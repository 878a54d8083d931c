/*
 * Computes the results of a validation file, section by section. generatedFile builds the sections
 * from known or seeded cases and answers them with the built-in cipher; answerFile takes the
 * sections of a request and uses the cipher it is given. Both go through answerSection, which
 * either computes each record by itself or replaces the records with a Monte Carlo chain. Sections
 * are changed in place, and the first failing cipher call is stored in the Answer with the line of
 * its record and ends the work.
 */
#include "formats/cavp/cavp_answer.h"

#include "cipher_api/cipher_api.h"
#include "records/validation_compute.h"
#include "records/validation_monte_carlo.h"

namespace rijndael::cavp {

namespace {

Value valueOf(std::vector<std::uint8_t> bytes, std::size_t line) {
    Value value;
    value.bytes = std::move(bytes);
    value.line = line == 0 ? 1 : line;
    return value;
}

Record recordOf(std::uint8_t direction, int count, const ValidationCase& c, std::size_t line) {
    Record record;
    record.line = line == 0 ? 1 : line;
    record.count = count;
    record.key = valueOf(c.key, line);
    // Without an IV, record.iv stays as constructed and gets no line.
    if (!c.iv.empty()) {
        record.iv = valueOf(c.iv, line);
    }
    (direction == DIR_ENCRYPT ? record.plaintext : record.ciphertext) = valueOf(c.input, line);
    return record;
}

ValidationCase caseOf(const Section& section, const Record& record) {
    return {record.key.bytes, record.iv.bytes, dataOf(section, record).bytes};
}

// Returns false in every case, so a caller can store the failure and leave in one statement.
bool failed(Answer& answer, std::size_t line, CallFailure failure) {
    answer.ok = false;
    answer.line = line;
    answer.failure = failure;
    return false;
}

// Every record's result from its own inputs.
bool answerRecords(const CipherImplementation& cipher, const ValidationSuite& suite, Section& section,
                   Answer& answer) {
    // Records before a failing one already have their results when this returns false, so the
    // section is then only partly answered.
    for (Record& record : section.records) {
        std::vector<std::uint8_t> output;
        const CallFailure failure =
            computeValidationCase(cipher, suite, section.direction, caseOf(section, record), output);
        if (failure.call != FailedCall::None) {
            return failed(answer, record.line, failure);
        }
        // A computed value has no place in the request, so it takes the line of the record it
        // belongs to.
        resultOf(section, record) = valueOf(std::move(output), record.line);
    }
    return true;
}

// The chain from the section's first record, which replaces all its records.
bool answerChain(const CipherImplementation& cipher, const ValidationSuite& suite, Section& section,
                 Answer& answer) {
    // The section must have at least one record. It is copied because clear() below destroys the
    // original while its line is still needed.
    const Record first = section.records.front();
    std::vector<ValidationMonteCarloResult> results;
    const CallFailure failure = validationMonteCarloChain(
        cipher, suite, section.direction, caseOf(section, first), ValidationMonteCarloRecords, results);
    if (failure.call != FailedCall::None) {
        return failed(answer, first.line, failure);
    }
    // Cleared only after the chain succeeded, so a failing call leaves the section's records as
    // they were.
    section.records.clear();
    for (std::size_t i = 0; i < results.size(); ++i) {
        // COUNT restarts at 0 whatever the request said, and each record of the chain carries the
        // line of the one it grew from.
        Record record = recordOf(section.direction, static_cast<int>(i), results[i].inputs, first.line);
        resultOf(section, record) = valueOf(std::move(results[i].output), first.line);
        section.records.push_back(std::move(record));
    }
    return true;
}

// Monte Carlo records depend on each other, so only the first one's inputs are used; in the other
// tests each record stands alone.
bool answerSection(const CipherImplementation& cipher, const ValidationSuite& suite, Section& section,
                   Answer& answer) {
    return suite.test == ValidationTest::MCT ? answerChain(cipher, suite, section, answer)
                                             : answerRecords(cipher, suite, section, answer);
}

}  // namespace

Answer generatedFile(const ValidationSuite& suite, std::uint64_t seed, std::vector<std::string> header) {
    Answer answer;
    answer.file.header = std::move(header);
    answer.file.suite = suite;
    // Encryption has to come first, because the decryption section of a known-answer file is built
    // from its results.
    for (const std::uint8_t direction : {DIR_ENCRYPT, DIR_DECRYPT}) {
        std::vector<ValidationCase> cases;
        if (isKnownAnswerTest(suite.test)) {
            cases = knownAnswerCases(suite);
        } else if (suite.test == ValidationTest::MMT) {
            cases = seededMultiblockCases(suite, direction, seed);
        } else {
            cases.push_back(seededMonteCarloStart(suite, direction, seed));
        }
        Section section{direction, 0, {}};
        for (std::size_t i = 0; i < cases.size(); ++i) {
            section.records.push_back(recordOf(direction, static_cast<int>(i), cases[i], 0));
        }
        if (isKnownAnswerTest(suite.test) && direction == DIR_DECRYPT) {
            // The encryption records' results become the data decrypted.
            const Section& encryption = answer.file.sections.front();
            // Index i pairs the two sections because knownAnswerCases takes no direction, so both
            // were filled from the same cases. The key and IV of that case stay in place, and
            // decrypting should lead back to its plaintext.
            for (std::size_t i = 0; i < section.records.size(); ++i) {
                section.records[i].ciphertext = encryption.records[i].ciphertext;
                section.records[i].plaintext = {};
            }
        }
        // On failure the section at hand is not added to the file, so the answer holds only the
        // sections completed before it.
        if (!answerSection(builtinCipher(), suite, section, answer)) {
            return answer;
        }
        answer.file.sections.push_back(std::move(section));
    }
    answer.ok = true;
    return answer;
}

Answer answerFile(const File& request, const std::string& date, const CipherImplementation& cipher) {
    Answer answer;
    answer.file = request;
    bool dated = false;
    // Each date line of the request is replaced where it stands. If there is none, one is added at
    // the end of the header, so the answer is dated either way.
    for (std::string& line : answer.file.header) {
        if (isDateLine(line)) {
            line = dateLine(date);
            dated = true;
        }
    }
    if (!dated) {
        answer.file.header.push_back(dateLine(date));
    }
    // The sections belong to the copy in answer, so the request stays unchanged, and sections
    // before a failing one keep their results.
    for (Section& section : answer.file.sections) {
        if (!answerSection(cipher, answer.file.suite, section, answer)) {
            return answer;
        }
    }
    answer.ok = true;
    return answer;
}

// Meaningful only after a failed cipher call; it reads as the call's name, "returned" and the code
// the call gave.
std::string failureText(const Answer& answer) {
    return std::string(failedCallName(answer.failure.call)) + " returned " +
           std::to_string(answer.failure.result);
}

}  // namespace rijndael::cavp
