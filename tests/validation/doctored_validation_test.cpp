// Validation files doctored the ways that made a partial or ambiguous file
// pass: records or a section left out, records swapped or their inputs
// replaced, a prompt without its response, duplicate members, an oversized
// response, a header naming two tests. Each runs through the real program's
// check or respond, and each must end in its finding or its refusal, never in
// "ok" or an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_writer.h"
#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_writer.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/validation/generated_prompts.h"
#include "tests/validation/program_run.h"
#include "text/hex.h"

namespace rijndael {
namespace {

using test::runProgram;

// A response file of `suite` as cavp writes it (a fixed date, seed 3),
// changed by `doctor`; COUNT renumbered in each section after it, so that
// the file reads and only what was done to it differs.
std::string responseFile(const ValidationSuite& suite, const std::function<void(cavp::File&)>& doctor = {}) {
    // The seed goes to both the generator and the header. A fixed seed and date give the same
    // bytes on every run, which the exact line numbers and values expected below rely on.
    cavp::Answer answer =
        cavp::generatedFile(suite, 3,
                            cavp::header(suite, "rijndael-vectors 1.0", !isKnownAnswerTest(suite.test), 3,
                                         "Fri Dec 25 08:00:00 2026"));
    // The default argument is an empty function, which tests as false here and leaves the file as
    // generated.
    if (doctor) {
        doctor(answer.file);
    }
    // The reader refuses a COUNT out of turn. Without this step, swapped records 3 and 4 would
    // stop it with "COUNT = 4 where COUNT = 3 was due", and the check of their inputs would never
    // be reached.
    for (cavp::Section& section : answer.file.sections) {
        for (std::size_t i = 0; i < section.records.size(); ++i) {
            section.records[i].count = static_cast<int>(i);
        }
    }
    return cavp::writeFile(answer.file);
}

// The same without result values: a request.
std::string requestFile(const ValidationSuite& suite, const std::function<void(cavp::File&)>& doctor = {}) {
    // The results are emptied inside the doctor handed to responseFile, after the caller's own
    // changes, so records the caller copied lose theirs too. The reference to `doctor` holds
    // because responseFile calls the lambda before it returns.
    return responseFile(suite, [&doctor](cavp::File& file) {
        if (doctor) {
            doctor(file);
        }
        for (cavp::Section& section : file.sections) {
            for (cavp::Record& record : section.records) {
                cavp::resultOf(section, record) = {};
            }
        }
    });
}

// Replaces the first occurrence only. When `from` is not found the text comes back as it was; the
// case then runs undoctored and fails for want of its expected message.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The values are test, mode, key length and block length, in that order. GFSbox alone is taken in
// CBC, so its records have an IV line and are one line longer than the others.
const ValidationSuite VarKey128{ValidationTest::VarKey, ChainingMode::Ecb, 128, 128};
const ValidationSuite VarTxt128{ValidationTest::VarTxt, ChainingMode::Ecb, 128, 128};
const ValidationSuite GFSbox128{ValidationTest::GFSbox, ChainingMode::Cbc, 128, 128};
const ValidationSuite MMT128{ValidationTest::MMT, ChainingMode::Ecb, 128, 128};

struct Doctored {
    const char* name;
    // Written to the case's directory before the program runs; the arguments name them without a
    // path.
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    // The first one is the subcommand, which run() also uses to put together the expected standard
    // error.
    std::vector<std::string> args;
    // In the cases below, 0 means all was in order, 1 that a check ended in findings, and 2 that
    // something was refused or had no counterpart. A 2 can stand beside an "ok" for another file.
    int exitCode;
    std::string out;  // the whole of standard output
    // Given without the subcommand's prefix, which run() adds, except on lines that begin with the
    // program's name.
    std::string err;  // the whole of standard error
};

void run(const Doctored& c) {
    SCOPED_TRACE(c.name);
    // Each case has a new directory, so files of an earlier case cannot pair up with its prompts
    // or responses.
    test::TempDir dir("doctored-validation");
    for (const auto& [name, bytes] : c.files) {
        test::writeFile(dir.file(name), bytes);
    }
    const test::Outcome outcome = runProgram(c.args, dir.path());
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.describe();
    // The whole output is compared, so a finding too many fails the case just as a missing one
    // does.
    EXPECT_EQ(outcome.out, c.out);
    // The subcommand's voice before each message; usage errors have their own.
    std::string err;
    for (std::size_t at = 0; at < c.err.size();) {
        // Ends each piece after its line feed. On a last line without one, find returns npos and
        // the minimum takes the last index instead: for "a\nb" the pieces are [0, 2) and [2, 3).
        // The loop is not entered for an empty text, so size() - 1 cannot wrap around.
        const std::size_t next = std::min(c.err.find('\n', at), c.err.size() - 1) + 1;
        const std::string line = c.err.substr(at, next - at);
        // rfind with position 0 asks whether the line starts with the program's name, which is how
        // a usage error is told from a subcommand's message.
        err += line.rfind("rijndael-vectors", 0) == 0 ? line : test::subcommandLines(c.args.front(), line);
        at = next;
    }
    EXPECT_EQ(outcome.err, err);
}

// ---- Response files: the records a test holds -------------------------------------

// The AFT groups of one pair as a prompt (vsId 17), and its response.
acvp::VectorSet aftPrompt(std::int64_t vsId = 17) {
    // Relies on the AFT groups being the first two that promptOfPair returns; the resize drops the
    // rest.
    acvp::VectorSet prompt = test::promptOfPair(ChainingMode::Ecb, {128, 128});
    prompt.groups.resize(2);
    prompt.vsId = vsId;
    return prompt;
}

std::string promptText(std::int64_t vsId = 17) {
    return acvp::writePrompt(aftPrompt(vsId));
}

// Answers the prompt of vsId 17 and no other, so a prompt given vsId 18 is left without a
// response.
std::string responseText() {
    return acvp::writeResponse(acvp::answerVectorSet(aftPrompt()).set);
}

// A prompt of one AFT group of 1,000 one-block tests (about 100 KB), vsId 30,
// and its response followed by `padding` spaces.
acvp::VectorSet widePrompt() {
    acvp::VectorSet prompt = aftPrompt(30);
    prompt.groups.resize(1);
    std::vector<acvp::TestCase>& tests = prompt.groups[0].tests;
    // Fills the group with copies of its first test; the loop below then makes them differ.
    tests.resize(1000, tests[0]);
    for (std::size_t k = 0; k < tests.size(); ++k) {
        tests[k].tcId = static_cast<std::int64_t>(k) + 1;
        // The index goes into the first two data bytes, low byte first: test 999 is 0x03e7, so its
        // data starts e7 03. One byte would repeat after 256 tests.
        tests[k].data[0] = static_cast<std::uint8_t>(k);
        tests[k].data[1] = static_cast<std::uint8_t>(k >> 8);
    }
    return prompt;
}

std::string paddedResponse(const acvp::VectorSet& prompt, std::size_t padding) {
    // Spaces after the JSON make the file larger without changing what it says, so size is all
    // that a padded response adds.
    return acvp::writeResponse(acvp::answerVectorSet(prompt).set) + std::string(padding, ' ');
}

// `text` with `member` inserted before the first member of that name.
std::string withMemberBefore(const std::string& text, const std::string& name, const std::string& member) {
    // Turns "pt": X into "pt": Y, "pt": X, so the inserted value comes first. `member` is the
    // whole pair, name included. The pattern needs exactly one space after the colon, as the
    // writer puts it; otherwise the text stays unchanged.
    return replaced(text, "\"" + name + "\": ", member + ", \"" + name + "\": ");
}

TEST(DoctoredValidationFiles, EachEndsInItsFindingOrItsRefusal) {
    // The quotes are part of the string, so it can stand as a JSON value as it is.
    const std::string zeroBlock = "\"00000000000000000000000000000000\"";
    const acvp::Answer answer = acvp::answerVectorSet(aftPrompt());
    // A reference into `answer`, which therefore has to stay alive while it is used.
    const std::vector<std::uint8_t>& ct = answer.set.groups[0].tests[0].result;
    const std::string rightCt = "\"" + hexString(ct.data(), static_cast<int>(ct.size())) + "\"";
    // 16 MiB and one byte, or 16,777,217, used as the number of spaces: the padding alone is over
    // the limit before the JSON is counted.
    const std::size_t overSixteen = (16u << 20) + 1;
    // A response may be larger than 16 MiB when it stays within 256 times its prompt. With a small
    // and a large prompt given together, the large one lets the small one's oversized response be
    // read, but it is then measured against its own prompt and not checked.
    const std::string wide = acvp::writePrompt(widePrompt());
    // Makes sure that the wide prompt allows the padded response, with 1 MiB left for the JSON
    // before the padding. The prompt has to have at least 69,633 bytes, as 69,632 times 256 only
    // equals the right-hand side.
    ASSERT_GT(wide.size() * 256, overSixteen + (1u << 20));
    // Shortens the encryption section only. The decryption section stays complete, which is why
    // one finding is due and not two.
    const auto keepRecords = [](std::size_t count) {
        return [count](cavp::File& file) { file.sections[0].records.resize(count); };
    };
    // Plaintext 3 has four leading one bits (f0) and plaintext 4 has five (f8). Each record keeps
    // its own right result, so only the comparison with the fixed inputs can tell. A check reports
    // both records, while respond stops at the first.
    const auto swapRecords = [](cavp::File& file) {
        std::swap(file.sections[0].records[3], file.sections[0].records[4]);
    };
    const Doctored cases[] = {
        {"VarKey with 6 of its encryption records",
         {{"ECBVarKey128.rsp", responseFile(VarKey128, keepRecords(6))}},
         {"check", "ECBVarKey128.rsp"},
         1,
         "ECBVarKey128.rsp:35: ENCRYPT: 6 records where 128 are due (VarKey's fixed records)\n"
         "ECBVarKey128.rsp: 1 finding\n",
         ""},
        {"VarKey without its decryption section",
         {{"ECBVarKey128.rsp", responseFile(VarKey128, [](cavp::File& file) { file.sections.pop_back(); })}},
         {"check", "ECBVarKey128.rsp"},
         1,
         "ECBVarKey128.rsp: no [DECRYPT] section, which every VarKey file has\nECBVarKey128.rsp: 1 finding\n",
         ""},
        {"VarTxt with two records swapped",
         {{"ECBVarTxt128.rsp", responseFile(VarTxt128, swapRecords)}},
         {"check", "ECBVarTxt128.rsp"},
         1,
         "ECBVarTxt128.rsp:27: ENCRYPT COUNT = 3: PLAINTEXT is f8000000000000000000000000000000, expected "
         "f0000000000000000000000000000000 (VarTxt's fixed records)\n"
         "ECBVarTxt128.rsp:32: ENCRYPT COUNT = 4: PLAINTEXT is f0000000000000000000000000000000, expected "
         "f8000000000000000000000000000000 (VarTxt's fixed records)\n"
         "ECBVarTxt128.rsp: 2 findings\n",
         ""},
        {"GFSbox of one record each way",
         {{"CBCGFSbox128.rsp", responseFile(GFSbox128,
                                            [](cavp::File& file) {
                                                for (cavp::Section& section : file.sections) {
                                                    section.records.resize(1);
                                                }
                                            })}},
         {"check", "CBCGFSbox128.rsp"},
         1,
         "CBCGFSbox128.rsp:10: ENCRYPT: 1 records where 7 are due (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp:18: DECRYPT: 1 records where 7 are due (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp: 2 findings\n",
         ""},
        {"GFSbox encrypting record 0's inputs throughout",
         {{"CBCGFSbox128.rsp", responseFile(GFSbox128,
                                            [](cavp::File& file) {
                                                std::vector<cavp::Record>& records = file.sections[0].records;
                                                // The copies still hold record 0's right ciphertext,
                                                // so inputs and results agree and nothing but the
                                                // repeated plaintext is wrong.
                                                for (std::size_t i = 1; i < 4; ++i) {
                                                    records[i] = records[0];
                                                }
                                                records.resize(4);
                                            })}},
         {"check", "CBCGFSbox128.rsp"},
         1,
         "CBCGFSbox128.rsp:19: ENCRYPT COUNT = 1: PLAINTEXT is f34481ec3cc627bacd5dc3fb08f273e6, expected "
         "9798c4640bad75c7c3227db910174e72 (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp:25: ENCRYPT COUNT = 2: PLAINTEXT is f34481ec3cc627bacd5dc3fb08f273e6, expected "
         "96ab5c2ff612d9dfaae8c31f30c42168 (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp:28: ENCRYPT: 4 records where 7 are due (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp:31: ENCRYPT COUNT = 3: PLAINTEXT is f34481ec3cc627bacd5dc3fb08f273e6, expected "
         "6a118a874519e64e9963798a503f1d35 (GFSbox's fixed records)\n"
         "CBCGFSbox128.rsp: 4 findings\n",
         ""},
        {"MMT of one record each way",
         {{"ECBMMT128.rsp", responseFile(MMT128,
                                         [](cavp::File& file) {
                                             for (cavp::Section& section : file.sections) {
                                                 section.records.resize(1);
                                             }
                                         })}},
         {"check", "ECBMMT128.rsp"},
         1,
         "ECBMMT128.rsp:11: ENCRYPT: 1 records where 10 are due (MMT's ten records)\n"
         "ECBMMT128.rsp:18: DECRYPT: 1 records where 10 are due (MMT's ten records)\n"
         "ECBMMT128.rsp: 2 findings\n",
         ""},
        {"MMT with a record of another length",
         {{"ECBMMT128.rsp",
           responseFile(
               MMT128, [](cavp::File& file) { file.sections[1].records[2] = file.sections[1].records[1]; })}},
         {"check", "ECBMMT128.rsp"},
         1,
         "ECBMMT128.rsp:75: DECRYPT COUNT = 2: CIPHERTEXT holds 2 blocks, expected 3 (record COUNT = i of MMT "
         "holds i + 1 blocks)\nECBMMT128.rsp: 1 finding\n",
         ""},
        {"a VarKey request of 6 records",
         {{"ECBVarKey128.req", requestFile(VarKey128, keepRecords(6))}},
         {"respond", "ECBVarKey128.req", "-o", "out"},
         2,
         "",
         "ECBVarKey128.req:30: ENCRYPT: 6 records where 128 are due (VarKey's fixed records)\n"},
        {"a VarTxt request with two records swapped",
         {{"ECBVarTxt128.req", requestFile(VarTxt128, swapRecords)}},
         {"respond", "ECBVarTxt128.req", "-o", "out"},
         2,
         "",
         "ECBVarTxt128.req:24: ENCRYPT COUNT = 3: PLAINTEXT is f8000000000000000000000000000000, expected "
         "f0000000000000000000000000000000 (VarTxt's fixed records)\n"},
        {"a VarKey request that is also an MCT request",
         {{"ECBVarKey128.req",
           replaced(requestFile(VarKey128), "# State", "# AESVS MCT test data for ECB\r\n# State")}},
         {"respond", "ECBVarKey128.req", "-o", "out"},
         2,
         "",
         "ECBVarKey128.req:4: a test or mode other than line 3's: '# AESVS MCT test data for ECB'; the header "
         "names one\n"},
        {"a VarKey response that is also an MCT response",
         {{"ECBVarKey128.rsp",
           replaced(responseFile(VarKey128), "# State", "# AESVS MCT test data for ECB\r\n# State")}},
         {"check", "ECBVarKey128.rsp"},
         2,
         "",
         "ECBVarKey128.rsp:4: a test or mode other than line 3's: '# AESVS MCT test data for ECB'; the header "
         "names one\n"},
        {"two prompts of one vsId",
         {{"p.json", promptText()}, {"again.json", promptText()}, {"r.json", responseText()}},
         {"check", "p.json", "again.json", "r.json"},
         2,
         "",
         "rijndael-vectors: p.json and again.json are both prompts of vsId 17; give one prompt of each vsId "
         "(see 'rijndael-vectors check --help')\n"},
        {"a prompt left without its response",
         {{"p.json", promptText()}, {"other.json", promptText(18)}, {"r.json", responseText()}},
         {"check", "p.json", "other.json", "r.json"},
         2,
         "r.json: ok\n",
         "other.json: no response of vsId 18 given\n"},
        {"a response over 16 MiB within 256 times its prompt",
         {{"wide.json", wide}, {"r.json", paddedResponse(widePrompt(), overSixteen)}},
         {"check", "wide.json", "r.json"},
         0,
         "r.json: ok\n",
         ""},
        {"a response over 16 MiB of a small prompt",
         {{"p.json", promptText()}, {"r.json", paddedResponse(aftPrompt(), overSixteen)}},
         {"check", "p.json", "r.json"},
         2,
         "",
         "r.json: larger than 16 MiB, the most a response to the prompts given may be: not read\n"
         "p.json: no response of vsId 17 given\n"},
        {"a response over 16 MiB of a small prompt beside a large one",
         {{"p.json", promptText()},
          {"wide.json", wide},
          {"r.json", paddedResponse(aftPrompt(), overSixteen)},
          {"wide-r.json", paddedResponse(widePrompt(), 0)}},
         {"check", "p.json", "r.json", "wide.json", "wide-r.json"},
         2,
         "wide-r.json: ok\n",
         "r.json: larger than 16 MiB, the most a response to p.json may be: not checked\n"},
        {"a prompt with a duplicate member",
         {{"p.json", withMemberBefore(promptText(), "pt", "\"pt\": " + zeroBlock)}},
         {"respond", "p.json", "-o", "out"},
         2,
         "",
         "p.json: [1].testGroups[0].tests[0]: duplicate member \"pt\"\n"},
        {"a prompt with a duplicate member, checked",
         {{"p.json", withMemberBefore(promptText(), "pt", "\"pt\": " + zeroBlock)},
          {"r.json", responseText()}},
         {"check", "p.json", "r.json"},
         2,
         "",
         "p.json: [1].testGroups[0].tests[0]: duplicate member \"pt\"\nr.json: no prompt of vsId 17 given\n"},
        {"a response with a wrong ct before the right one",
         {{"p.json", promptText()},
          {"r.json", withMemberBefore(responseText(), "ct", "\"ct\": " + zeroBlock)}},
         {"check", "p.json", "r.json"},
         1,
         "r.json: testGroups[0].tests[0].ct is a duplicate member: only the first of its name is read\n"
         "r.json: testGroups[0].tests[0].ct is 00000000000000000000000000000000, expected " +
             rightCt.substr(1, 32) + " (tgId 1, tcId 1)\nr.json: 2 findings\n",
         ""},
        {"a response with the right ct before a wrong one",
         {{"p.json", promptText()},
          {"r.json", replaced(responseText(), rightCt, rightCt + ", \"ct\": " + zeroBlock)}},
         {"check", "p.json", "r.json"},
         1,
         "r.json: testGroups[0].tests[0].ct is a duplicate member: only the first of its name is read\n"
         "r.json: 1 finding\n",
         ""},
        {"a prompt after a byte-order mark",
         {{"p.json", "\xEF\xBB\xBF" + promptText()}},
         {"respond", "p.json", "-o", "out"},
         2,
         "",
         "p.json: a UTF-8 byte-order mark before the JSON, which no vector set has: not read\n"},
        {"a request after a byte-order mark",
         {{"ECBMMT128.req", "\xEF\xBB\xBF" + requestFile(MMT128)}},
         {"respond", "ECBMMT128.req", "-o", "out"},
         2,
         "",
         "ECBMMT128.req:1: a UTF-8 byte-order mark at the start, which no response file or request has: not "
         "read\n"},
    };
    for (const Doctored& c : cases) {
        run(c);
    }
}

}  // namespace
}  // namespace rijndael
