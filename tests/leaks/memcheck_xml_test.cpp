// memcheck's XML log read, and its reports turned into findings: frames
// kept inside the plug-in, each place once per call, rounds from the round
// phases, reports of other kinds apart. The logs are small, in the shape
// valgrind 3.19 writes (protocol version 4).
#include <gtest/gtest.h>

#include <string>

#include "leaks/memcheck_findings.h"
#include "leaks/memcheck_xml.h"

namespace rijndael::leaks {
namespace {

// One stack frame. Without a file the dir, file and line elements are left out and `line` is
// ignored, the shape of a frame without debug information. The names go in as they are, so a
// caller has to write < and > as entities.
std::string frame(const std::string& object, const std::string& function, const std::string& file = "",
                  int line = 0) {
    std::string text = "<frame><ip>0x1</ip><obj>" + object + "</obj><fn>" + function + "</fn>";
    if (!file.empty())
        text += "<dir>/src</dir><file>" + file + "</file><line>" + std::to_string(line) + "</line>";
    return text + "</frame>\n";
}

// One error report whose stack is `frames`, innermost call first. The kind appears again in the
// what text between escaped brackets, so a test can tell that entities were decoded: UninitValue
// has to come back as "what <UninitValue>".
std::string error(const std::string& kind, const std::string& frames) {
    return "<error>\n  <unique>0x0</unique>\n  <tid>1</tid>\n  <kind>" + kind + "</kind>\n  <what>what &lt;" +
           kind + "&gt;</what>\n  <stack>\n" + frames + "  </stack>\n</error>\n";
}

// A client message that opens a phase; the errors after it belong to that phase until the next
// one. The line break and the indentation behind the name are there for the reader to trim.
std::string phase(const std::string& name) {
    return "<clientmsg>\n  <tid>1</tid>\n  <text>rijndael-vectors leaks phase: " + name +
           "\n  </text>\n</clientmsg>\n";
}

// The object path that addFindings is given to tell the plug-in's frames from those of the helper
// and of libraries.
const std::string Plugin = "/p/aes.so";
const std::string Helper = "/b/rijndael-vectors-plugin-host";

// A whole log around `body`. With `finished` false both the FINISHED state and the closing root
// tag are missing, as when the process dies while writing.
std::string log(const std::string& body, bool finished = true) {
    std::string text =
        "<?xml version=\"1.0\"?>\n\n<valgrindoutput>\n\n<protocolversion>4</protocolversion>\n"
        "<protocoltool>memcheck</protocoltool>\n\n<preamble>\n  <line>Memcheck, a memory error detector</line>\n"
        "  <line>Using Valgrind-3.19.0 and LibVEX; rerun with -h for copyright info</line>\n</preamble>\n"
        "<status>\n  <state>RUNNING</state>\n</status>\n" +
        body;
    if (finished) text += "<status>\n  <state>FINISHED</state>\n</status>\n</valgrindoutput>\n";
    return text;
}

TEST(MemcheckXml, ReadsMessagesErrorsAndFrames) {
    const std::string text = log(phase("key set-up") +
                                 error("UninitCondition", frame(Plugin, "set_key", "aes.c", 12) +
                                                              frame(Helper, "main", "child_main.cpp", 3)) +
                                 error("UninitValue", frame(Plugin, "f&lt;int&gt;(char const*)")));
    MemcheckLog read;
    std::string why;
    ASSERT_TRUE(readMemcheckXml(text, read, why)) << why;
    EXPECT_TRUE(read.finished);
    // Taken from the preamble's "Using Valgrind-3.19.0 and LibVEX" line, with the first letter in
    // lower case.
    EXPECT_EQ(read.version, "valgrind-3.19.0");
    // The phase message and the two errors, in the order of the log; the preamble and the status
    // elements yield no events.
    ASSERT_EQ(read.events.size(), 3u);
    EXPECT_TRUE(read.events[0].isMessage);
    EXPECT_EQ(read.events[0].message, "rijndael-vectors leaks phase: key set-up");
    const MemcheckError& first = read.events[1].error;
    EXPECT_EQ(first.kind, "UninitCondition");
    EXPECT_EQ(first.what, "what <UninitCondition>");
    ASSERT_EQ(first.stack.size(), 2u);
    EXPECT_EQ(first.stack[0].object, Plugin);
    EXPECT_EQ(first.stack[0].function, "set_key");
    EXPECT_EQ(first.stack[0].file, "aes.c");
    EXPECT_EQ(first.stack[0].line, 12);
    EXPECT_EQ(first.stack[1].function, "main");
    const MemcheckError& second = read.events[2].error;
    ASSERT_EQ(second.stack.size(), 1u);
    EXPECT_EQ(second.stack[0].function, "f<int>(char const*)");
    EXPECT_EQ(second.stack[0].line, 0);
}

TEST(MemcheckXml, RefusesWhatIsNoMemcheckLogAndReadsACutLogAsFarAsItGoes) {
    MemcheckLog read;
    std::string why;
    EXPECT_FALSE(readMemcheckXml("not xml at all", read, why));
    EXPECT_EQ(why, "holds no valgrind XML output");
    // Well-formed output of another valgrind tool is refused too, and the reason names that tool.
    EXPECT_FALSE(
        readMemcheckXml("<valgrindoutput><protocoltool>helgrind</protocoltool></valgrindoutput>", read, why));
    EXPECT_EQ(why, "is valgrind XML of the tool helgrind, not memcheck");

    std::string cut =
        log(phase("block operations") + error("UninitValue", frame(Plugin, "sub_bytes", "aes.c", 88)), false);
    cut += "<error>\n  <unique>0x1</unique>\n  <kind>UninitCond";  // the child was killed here
    // A cut log still reads successfully, so success alone does not mean a complete run: a caller
    // has to look at `finished` as well. The message and the complete error are kept, and the
    // error broken off in its kind is dropped, which leaves two events.
    ASSERT_TRUE(readMemcheckXml(cut, read, why));
    EXPECT_FALSE(read.finished);
    EXPECT_EQ(read.events.size(), 2u);
}

TEST(MemcheckXml, Entities) {
    // Numeric references work in decimal and in hexadecimal: 65 is A and 0x42 is B.
    EXPECT_EQ(xmlText("a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65;&#x42;"), "a <b> & \"c\" 'd' AB");
    // What cannot be decoded stays as written: an unknown name, the code 0, the code 0x80, which
    // is beyond ASCII, and an ampersand that starts no entity.
    EXPECT_EQ(xmlText("&unknown; &#0; &#x80; & alone"), "&unknown; &#0; &#x80; & alone");
}

MemcheckLog readLog(const std::string& body) {
    MemcheckLog read;
    std::string why;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(readMemcheckXml(log(body), read, why)) << why;
    return read;
}

TEST(MemcheckFindings, EachPlaceOncePerCallWithItsSecretAndRound) {
    // The same look-up reached through three callers: two places in the block code, at 120 and
    // 140, and one in the key set-up.
    const std::string subBytes = frame(Plugin, "sub_bytes", "aes.c", 88);
    const std::string fromEncrypt = frame(Plugin, "encrypt_block", "aes.c", 120) + frame(Helper, "main");
    const std::string fromRounds = frame(Plugin, "encrypt_rounds", "aes.c", 140) + frame(Helper, "main");
    const std::string fromSetKey = frame(Plugin, "set_key", "aes.c", 40) + frame(Helper, "main");
    // Eight errors, of which five become four findings: the look-up in the key set-up, the look-up
    // in the block operations (reported twice, the second time in round 1), the branch at 99 and
    // the memcmp call. Of the other three, the helper's own error is counted as outside, the
    // invalid read goes to the other errors, and the leaked allocation shows up nowhere.
    const MemcheckLog keyRun = readLog(
        phase("key set-up") + error("UninitValue", subBytes + fromSetKey) + phase("block operations") +
        error("UninitValue", subBytes + fromEncrypt) +
        error("UninitCondition", frame(Plugin, "encrypt_block", "aes.c", 99) + frame(Helper, "main")) +
        // A library the plug-in calls.
        error("UninitCondition", frame("/lib/libc.so.6", "memcmp") + fromEncrypt) +
        // The helper's own code: no frame in the plug-in.
        error("UninitCondition", frame(Helper, "compare", "child.cpp", 5)) +
        error("InvalidRead", frame(Plugin, "encrypt_block", "aes.c", 101) + frame(Helper, "main")) +
        error("Leak_DefinitelyLost", frame("/lib/vgpreload.so", "malloc") + fromSetKey) + phase("round 0") +
        phase("round 1") + error("UninitValue", subBytes + fromRounds) + phase("round 2") + phase("end"));
    // This run reports just the look-up in the block operations, so that finding alone should gain
    // the input as a second source.
    const MemcheckLog inputRun = readLog(phase("key set-up") + phase("block operations") +
                                         error("UninitValue", subBytes + fromEncrypt) + phase("round 0") +
                                         phase("round 1") + error("UninitValue", subBytes + fromRounds));

    MemcheckOutcome outcome;
    // Both runs add to one outcome; the flag says whether the key (true) or the input (false) was
    // the secret. A place the first run already found is marked with the second source instead of
    // being listed again.
    addFindings(keyRun, Plugin, true, outcome);
    addFindings(inputRun, Plugin, false, outcome);
    ASSERT_EQ(outcome.findings.size(), 4u);

    const LeakFinding& keySetUp = outcome.findings[0];
    EXPECT_EQ(keySetUp.call, LeakCall::KeySetUp);
    EXPECT_EQ(keySetUp.kind, LeakKind::MemoryIndex);
    EXPECT_EQ(placeText(keySetUp), "sub_bytes (aes.c:88)");
    EXPECT_TRUE(keySetUp.fromKey);
    EXPECT_FALSE(keySetUp.fromInput);
    // -1 stands for no round: this error came before any round phase.
    EXPECT_EQ(keySetUp.round, -1);
    EXPECT_EQ(keySetUp.frames.size(), 2u);  // up to set_key, the helper's main left out

    // Four reports, two from each run, end in this one finding. Their callers differ (120 and
    // 140), so the innermost place and the kind of call decide what is the same finding, not the
    // whole stack. The round comes from the reports in the round 1 phase, although the first
    // report, outside the rounds, had none.
    const LeakFinding& lookUp = outcome.findings[1];
    EXPECT_EQ(lookUp.call, LeakCall::BlockOperations);
    EXPECT_EQ(placeText(lookUp), "sub_bytes (aes.c:88)");
    EXPECT_TRUE(lookUp.fromKey);
    EXPECT_TRUE(lookUp.fromInput);
    EXPECT_EQ(lookUp.round, 1);

    const LeakFinding& branch = outcome.findings[2];
    EXPECT_EQ(branch.kind, LeakKind::Branch);
    EXPECT_EQ(placeText(branch), "encrypt_block (aes.c:99)");
    EXPECT_EQ(branch.round, -1);

    // For a library without debug information the place is the function and the object's file
    // name, followed by the plug-in frame that called it, which is the one a plug-in's author can
    // act on.
    EXPECT_EQ(placeText(outcome.findings[3]), "memcmp (in libc.so.6), called from encrypt_block (aes.c:120)");

    EXPECT_EQ(outcome.outside, 1);
    ASSERT_EQ(outcome.otherErrors.size(), 1u);
    EXPECT_EQ(outcome.otherErrors[0], "what <InvalidRead>: encrypt_block (aes.c:101)");
    // The three findings in the block operations decide this; the one in the key set-up would not
    // be enough, as the next test shows.
    EXPECT_TRUE(outcome.blockLeaks());
}

TEST(MemcheckFindings, KeySetUpAloneIsNoBlockLeakAndNamesLoseTheirParameters) {
    const MemcheckLog run = readLog(
        phase("key set-up") +
        error("UninitCondition",
              frame(Plugin, "rijndael::makeKey(rijndael::KeyInstance*, unsigned char, int, char const*)",
                    "cipher_api.cpp", 18) +
                  frame(Helper, "main")) +
        phase("block operations") + phase("end"));
    MemcheckOutcome outcome;
    addFindings(run, Plugin, true, outcome);
    ASSERT_EQ(outcome.findings.size(), 1u);
    // The parameter list is cut from the signature, while the namespace stays.
    EXPECT_EQ(placeText(outcome.findings[0]), "rijndael::makeKey (cipher_api.cpp:18)");
    EXPECT_FALSE(outcome.blockLeaks());
}

}  // namespace
}  // namespace rijndael::leaks
