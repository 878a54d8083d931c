// Programs behind a pipe (--exec) end to end: the real program over the
// tests' Rijndael in Python (peers/rijndael_peer.py, correct and faulty as
// its argument says) and in JavaScript (peers/rijndael_peer.js), at the quick
// level and on few pairs, since a Python block costs some 20 us.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/validation/known_answer_requests.h"
#include "tests/validation/program_run.h"

namespace rijndael {
namespace {

using test::runProgram;

// Runs the program as a child process and judges it by its exit code and by what it prints.
// pythonPeer gives the words that name a peer, testCommand puts them into a `test` command run in
// a directory of its own, and expectLines and holds search the output. The tests of respond, of
// the report run and of usage errors call runProgram themselves, because their command lines have
// another shape or need files in the directory. Tests share no state but the two constant paths,
// which come from a macro set at build time.
const std::string PythonPeer = std::string(RIJNDAEL_PEERS) + "/rijndael_peer.py";
const std::string JavaScriptPeer = std::string(RIJNDAEL_PEERS) + "/rijndael_peer.js";

// `--exec python3 --exec-arg rijndael_peer.py [--exec-arg FAULT]`.
std::vector<std::string> pythonPeer(const std::string& fault = {}) {
    std::vector<std::string> args{"--exec", RIJNDAEL_PYTHON, "--exec-arg", PythonPeer};
    // The fault is one more word for the peer and needs its own --exec-arg; without a fault the
    // script gets no argument.
    if (!fault.empty()) args.insert(args.end(), {"--exec-arg", fault});
    return args;
}

// The peer's words go before the options in `more`, straight after the subcommand. The directory
// is a local that lives until the run is over, so a caller gets only the Outcome; a test that has
// to read or write files there makes its own TempDir.
test::Outcome testCommand(const std::vector<std::string>& peer, const std::vector<std::string>& more) {
    std::vector<std::string> args{"test"};
    args.insert(args.end(), peer.begin(), peer.end());
    args.insert(args.end(), more.begin(), more.end());
    test::TempDir dir;
    return runProgram(args, dir.path());
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each line must stand in `text`, in order.
void expectLines(const std::string& text, const std::vector<std::string>& lines) {
    // The search for each line starts where the match before it ended, so the same words in the
    // wrong order fail. Other text may stand between two matches, and a "line" is any piece of
    // text: it need not begin at a line start or end with a newline.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << text;
        // After a missing line the position stays where it was, so the lines that follow are still
        // looked for and one run reports each that is absent. Moving to npos instead would make
        // them all fail.
        at = found == std::string::npos ? at : found + line.size();
    }
}

TEST(PipePeer, PythonRijndaelPassesTheQuickLevel) {
    // One block length and one key length leave a single pair of the nine, which is why the
    // summary counts 8 pairs left out.
    const test::Outcome outcome =
        testCommand(pythonPeer(), {"-b", "128", "-k", "128", "--level", "quick", "--random", "4", "-j", "4"});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out;
    // The shortened Monte Carlo sections do 100 x 1,000 = 100,000 operations where the full ones
    // do 400 x 10,000 = 4,000,000, a fortieth of the work. ecb_vk has 128 records because it makes
    // one for each bit of the key. The texts are matched to the letter, so a change of wording in
    // the program's report must be repeated here.
    expectLines(outcome.out,
                {"Testing " + std::string(RIJNDAEL_PYTHON) + " " + PythonPeer +
                     ": \"rijndael.py, the tests' Python Rijndael\", program over a pipe with round states, "
                     "Monte Carlo records run by the peer\n",
                 "Quick level: the Monte Carlo sections are shortened to 100 records of 1,000 operations\n",
                 "ecb_vk.txt, 128-bit key: ok, 128 records\n", "ecb_iv.txt, 128-bit key: ok, 1 record\n",
                 "cbc_d_m.txt, 128-bit key: ok, 100 records (shortened: 1,000 operations a record; records "
                 "run in the implementation)\n",
                 "random cases, 128-bit key, 128-bit blocks: ok, 4 cases\n",
                 "not tested: interface conformance (a program over a pipe is called through the program's "
                 "own interface)\n",
                 "8 of 8 sections ok; 8 pairs left out by -b or -k\n",
                 "quick level passed: the full Monte Carlo sections (400 records of 10,000 operations) were "
                 "not run\n"});
}

// Without its own modes or Monte Carlo steps a peer gets block requests
// only, the CBC chaining done by the program (random cases: messages of
// up to 16 blocks, CBC both ways, in place and apart).
TEST(PipePeer, APeerWithoutCapabilitiesIsTestedBlockByBlock) {
    // The pair has different key and block lengths, so a mix-up of the two would show in the
    // report or the results. -f narrows the files to ecb_tbl while the random cases still run, and
    // the fixed seed draws the same cases in each run.
    const test::Outcome outcome =
        testCommand(pythonPeer("block-by-block"),
                    {"-b", "192", "-k", "256", "-f", "ecb_tbl", "--random", "8", "--seed", "7"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out;
    expectLines(outcome.out,
                {"program over a pipe with round states, Monte Carlo operations sent block by block\n",
                 "ecb_tbl.txt (192-bit blocks), 256-bit key: ok, 128 records\n",
                 "random cases, 256-bit key, 192-bit blocks: ok, 8 cases\n"});
}

// One run of the faulty Python peer: the argument that selects its behaviour, the options of the
// `test` command, and the pieces of text to be found in order. An exit code of 2 stands for a peer
// refused before testing began, and it also selects the stream that is searched.
struct PeerFault {
    const char* fault;
    int exitCode;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // on standard output, or for exit code 2 on standard error
};

TEST(PipePeer, EachFaultOfAPeerIsNamed) {
    // The first 64 of the 128 table records encrypt and the rest decrypt. The peers that use this
    // text answer the encryptions well and go wrong at the first decryption, so 64 records are
    // done and the fault is placed at I=65.
    const std::string tables = "ecb_tbl.txt, 128-bit key: FAILED after 64 of 128 records\n  peer ";
    const std::string where = " while decrypting ecb_tbl.txt, 128-bit key, I=65\n";
    // The limit of 2 seconds keeps the hang and no-hello cases short. The number comes back in
    // their expected messages, so the two must be changed together.
    const std::vector<std::string> table{"-f", "ecb_tbl", "-b", "128", "-k", "128", "--timeout", "2"};
    // The entries fall into groups: a wrong result, which is traced to the first differing round;
    // a peer that breaks off or breaks the protocol at request 131; a peer refused while it is
    // loaded; and one that declares a single pair. The other-request text stops after "132 ok "
    // because expectLines is content with the start of a message, so the answer's data need not be
    // spelled out.
    const PeerFault cases[] = {
        {"sbox-entry-wrong",
         1,
         table,
         {"ecb_tbl.txt, 128-bit key: DIFFERS, I=1 (line 25 of the project's ecb_tbl.txt)\n",
          "  expected CT=F4AFF059D7F7FBA5EBCA9995827AFA8E\n  received CT=E9D257FF5EE732381BEB3C0374892C84\n",
          "  encryption: the state after round 6 is the first to differ\n"}},
        {"hang", 1, table, {tables + "ran past the time limit of 2 seconds of elapsed time" + where}},
        {"exit",
         1,
         table,
         {tables + "ended with exit status 3 before it answered request 131 (ecb-dec)" + where}},
        {"garble",
         1,
         table,
         {tables + "answered request 131 (ecb-dec) with 30 hexadecimal digits where 32 were due" + where}},
        {"print", 1, table, {tables + "sent what is no message: \"decrypting now\"" + where}},
        {"other-request",
         1,
         table,
         {tables +
          "sent an answer to request 132 where the answer to request 131 (ecb-dec) was due: \"132 ok "}},
        {"wrong-pair",
         2,
         table,
         {"rijndael-vectors test: " + std::string(RIJNDAEL_PYTHON) + " " + PythonPeer +
          " wrong-pair declares a key/block pair that is none of the nine: \"128/64\"\n"}},
        {"no-hello",
         2,
         table,
         {" no-hello ran past the time limit of 2 seconds of elapsed time while it was loaded\n"}},
        {"pairs=128/256",
         1,
         {"-b", "128", "-b", "256", "-k", "128", "-f", "ecb_vt"},
         {"ecb_vt.txt (256-bit blocks), 128-bit key: ok, 256 records\n",
          "not tested: 128-bit key, 128-bit blocks (the plug-in does not declare the pair)\n"}},
    };
    for (const PeerFault& c : cases) {
        SCOPED_TRACE(c.fault);
        // With no random cases the outcome rests on the chosen file alone, and the request numbers
        // in the messages come from its records.
        std::vector<std::string> args{"--random", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::Outcome outcome = testCommand(pythonPeer(c.fault), args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        // A pairs= argument narrows what the peer declares and breaks nothing. The run therefore
        // ends with 0, and the pair asked for but not declared is listed as not tested.
        if (std::string(c.fault).starts_with("pairs=")) {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
        } else {
            EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.describe() << outcome.out;
        }
        // A refusal at loading is told on standard error, while a failed section is part of the
        // report on standard output.
        expectLines(c.exitCode == 2 ? outcome.err : outcome.out, c.lines);
    }
}

TEST(PipePeer, StandardErrorIsShownAsItIs) {
    // The exit code of 0 shows that a peer may write to standard error without failing a section;
    // the same kind of chatter on standard output is a protocol fault, as the print case shows.
    // The 192 in the expected text is the key length chosen here.
    const test::Outcome outcome =
        testCommand(pythonPeer("stderr"), {"-f", "ecb_vt", "-b", "128", "-k", "192", "--random", "0"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_TRUE(holds(outcome.err, "key of 192 bits\n")) << outcome.err;
}

TEST(PipePeer, AProgramThatCannotBeStarted) {
    // The name has no slash, so it is looked up on PATH. The whole of standard error is compared,
    // which also proves that one message is printed and nothing follows it.
    const test::Outcome outcome = testCommand({"--exec", "no-such-program-of-rijndael-vectors"}, {});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.describe();
    EXPECT_EQ(outcome.err,
              "rijndael-vectors test: no-such-program-of-rijndael-vectors cannot be started: "
              "no-such-program-of-rijndael-vectors is not found on PATH\n");
}

TEST(PipePeer, UsageErrors) {
    // These command lines are given whole, since several have no subcommand or use respond.
    // Neither x.so nor a.req exists in the fresh directory, so the expected message about the
    // options has to come before any complaint about a missing file. Most entries hold only the
    // telling part of the message.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"test"}, "PLUGIN or --exec is required"},
        {{"test", "x.so", "--exec", "python3"}, "excludes"},
        {{"test", "x.so", "--exec-arg", "a"}, "--exec-arg requires --exec"},
        {{"test", "--exec", "python3", "--level", "slow"}, "--level"},
        {{"--timeout", "5"}, "--timeout requires --cipher or --exec"},
        {{"--cipher", "x.so", "--exec", "python3"}, "excludes"},
        {{"respond", "a.req", "-o", "out", "--timeout", "5"}, "--timeout requires --cipher or --exec"},
        {{"respond", "a.req", "-o", "out", "--cipher", "x.so", "--exec", "p"}, "excludes"},
        {{"--memory", "64"}, "--memory requires --cipher or --exec"},
        {{"respond", "a.req", "-o", "out", "--memory", "64"}, "--memory requires --cipher or --exec"},
        {{"test", "x.so", "--memory", "0"}, "--memory: '0' is less than 1"},
    };
    for (const auto& c : cases) {
        // The arguments joined with spaces name the failing case in the trace; the program itself
        // gets them as separate words.
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        test::TempDir dir;
        const test::Outcome outcome = runProgram(c.args, dir.path());
        EXPECT_EQ(outcome.exitCode, 2) << outcome.describe();
        EXPECT_TRUE(holds(outcome.err, c.message)) << outcome.err;
    }
}

// The same peer answering a request file as the program's own cipher
// answers it, and passing test --rsp on that answer.
TEST(PipePeer, RespondAndTestRspWithAPeer) {
    // All the runs below share this directory and build on each other: the request is written
    // first, then answered into own, peer and broken, and the `test --rsp` run reads the file that
    // the first run left in own.
    test::TempDir dir;
    // The whole KeySbox request of 192-bit keys: a request of some of its
    // records is refused.
    test::writeFile(dir.file("KeySbox192.req"),
                    test::knownAnswerFile({ValidationTest::KeySbox, ChainingMode::Ecb, 192, 128}));
    const test::Outcome own = runProgram({"respond", "KeySbox192.req", "-o", "own"}, dir.path());
    // A fatal check, because the comparison and the --rsp run further down need the file this run
    // writes.
    ASSERT_EQ(own.exitCode, 0) << own.describe();
    std::vector<std::string> args{"respond", "KeySbox192.req", "-o", "peer"};
    const std::vector<std::string> peer = pythonPeer();
    args.insert(args.end(), peer.begin(), peer.end());
    const test::Outcome answered = runProgram(args, dir.path());
    ASSERT_EQ(answered.exitCode, 0) << answered.describe();
    // Whole files are compared, so headers, order and layout must agree as well as the values.
    EXPECT_EQ(test::readFile(dir.file("peer/KeySbox192.rsp")),
              test::readFile(dir.file("own/KeySbox192.rsp")));

    std::vector<std::string> rsp{"test"};
    rsp.insert(rsp.end(), peer.begin(), peer.end());
    rsp.insert(rsp.end(), {"--rsp", "own/KeySbox192.rsp"});
    const test::Outcome tested = runProgram(rsp, dir.path());
    EXPECT_EQ(tested.exitCode, 0) << tested.describe() << tested.out;
    // This run sends the peer the records of the answer made by the program's own cipher, so it
    // checks the peer once more through the `test` command.
    EXPECT_TRUE(holds(tested.out, "own/KeySbox192.rsp: ok, 48 records\n")) << tested.out;

    // A peer that breaks the protocol fails respond, and its answer is not written.
    std::vector<std::string> broken{"respond", "KeySbox192.req", "-o", "broken"};
    const std::vector<std::string> printing = pythonPeer("print");
    broken.insert(broken.end(), printing.begin(), printing.end());
    const test::Outcome failed = runProgram(broken, dir.path());
    EXPECT_EQ(failed.exitCode, 1) << failed.describe();
    EXPECT_TRUE(holds(failed.err, "sent what is no message: \"decrypting now\"")) << failed.err;
    // The fault comes at a decryption, when encryptions may already have been answered; still no
    // partial answer file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("broken/KeySbox192.rsp")));
}

// --exec in place of --cipher: the report run fails as it fails on a
// plug-in, with the peer's fault as its message.
TEST(PipePeer, TheReportRunEndsOnAPeerFault) {
    // There is no subcommand here, which selects the report run. The exit peer is the one from the
    // fault table, but its first decryption is request 4 in this run and not 131, as the report
    // run sends its requests in another order.
    std::vector<std::string> args{"-o", "reports", "--builtin-tables", "--no-wait", "-q"};
    const std::vector<std::string> peer = pythonPeer("exit");
    args.insert(args.end(), peer.begin(), peer.end());
    test::TempDir dir;
    const test::Outcome outcome = runProgram(args, dir.path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
    // Both streams are joined before the search, so the test does not fix which of them carries
    // the message.
    EXPECT_TRUE(
        holds(outcome.out + outcome.err, "ended with exit status 3 before it answered request 4 (ecb-dec)"))
        << outcome.out << outcome.err;
}

// The project's cipher behind examples/pipe/plugin_peer.c, every record of
// one pair: the Monte Carlo records run in the peer, its own CBC mode.
TEST(PipePeer, TheProjectsCipherBehindThePipePassesTheFullLevel) {
    // No --level is given, and the full level is what runs: 400 Monte Carlo records with no note
    // about shortening. The first program is the peer, and its argument is the plug-in it loads.
    const test::Outcome outcome =
        testCommand({"--exec", RIJNDAEL_PLUGIN_PEER, "--exec-arg", RIJNDAEL_BUILTIN_PLUGIN},
                    {"-b", "128", "-k", "192", "--random", "8", "-j", "2"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out;
    expectLines(outcome.out,
                {"ecb_e_m.txt, 192-bit key: ok, 400 records (records run in the implementation)\n",
                 "random cases, 192-bit key, 128-bit blocks: ok, 8 cases\n",
                 "8 of 8 sections ok; 8 pairs left out by -b or -k\n"});
    // The quick level announces itself at the start and the end of its report, so the absence of
    // the words proves that no section was shortened.
    EXPECT_FALSE(holds(outcome.out, "quick level")) << outcome.out;
}

// One wide pair: the quick level of all nine costs a minute of node.
TEST(PipePeer, JavaScriptRijndaelPassesTheQuickLevel) {
    // The path of node is set when the tests are built. A machine without it reports this test as
    // skipped, not failed.
    if (std::string(RIJNDAEL_NODE).empty()) GTEST_SKIP() << "node is not installed";
    const test::Outcome outcome =
        testCommand({"--exec", RIJNDAEL_NODE, "--exec-arg", JavaScriptPeer},
                    {"--level", "quick", "-k", "192", "-b", "256", "--random", "4", "-j", "4"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out;
    // Block lengths other than 128 are named after the file, unlike in the Python test above.
    // ecb_vk again has a record for each key bit, here 192, whatever the block length is.
    expectLines(outcome.out, {"ecb_vk.txt (256-bit blocks), 192-bit key: ok, 192 records\n",
                              "cbc_d_m.txt (256-bit blocks), 192-bit key: ok, 100 records (shortened: 1,000 "
                              "operations a record; records run in the implementation)\n",
                              "random cases, 192-bit key, 256-bit blocks: ok, 4 cases\n",
                              "8 of 8 sections ok; 8 pairs left out by -b or -k\n"});
}

}  // namespace
}  // namespace rijndael
