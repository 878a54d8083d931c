// The words a program behind a pipe is carried and read by: its argument
// vector packed into the helper's one argument (any bytes, back unchanged),
// and the timing request and its answer, whose every field is checked.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugin_host/peer_target.h"
#include "plugin_host/peer_timing.h"

namespace rijndael::plugin {
namespace {

// Turns argument vectors into one string with peerTarget and back with peerArguments, then writes
// a timing request and reads answers to it, comparing each result with literal text or numbers.
// Refusal shows in the return value, and for a timing answer also in a message and an emptied list
// of times.
TEST(PeerTarget, AnArgumentVectorComesBackUnchanged) {
    // These vectors hold what could confuse a packed form of lengths and colons: a space, an empty
    // argument, text with a colon after digits, and text that looks packed itself. The last one
    // needs the explicit length 3, since a string built from the bare literal would stop at its
    // zero byte.
    const std::vector<std::vector<std::string>> vectors = {
        {"python3"}, {"python3", "my aes.py", ""}, {"node", "12:34", "--exec=3:abc", std::string("a\0b", 3)}};
    for (const auto& argv : vectors) {
        std::vector<std::string> back;
        ASSERT_TRUE(peerArguments(peerTarget(argv), back));
        EXPECT_EQ(back, argv);
    }
    EXPECT_EQ(shownTarget(peerTarget({"python3", "my aes.py", "-v"})), "python3 'my aes.py' -v");
    EXPECT_EQ(shownTarget("./plugin.so"), "./plugin.so");
    std::vector<std::string> none;
    // Each string breaks the packed form in its own way: no prefix, nothing after the prefix, a
    // length of 5 before three bytes, no colon, and a length that is no number.
    for (const char* damaged : {"./x.so", "--exec=", "--exec=5:abc", "--exec=3abc", "--exec=x:abc"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(peerArguments(damaged, none));
    }
}

TEST(PeerTiming, RequestAndAnswer) {
    EXPECT_EQ(
        timingRequest(128, 128, {{std::vector<std::uint8_t>(16, 0), std::vector<std::uint8_t>(16, 0xab)}}),
        "timing 128 128 00000000000000000000000000000000 ABABABABABABABABABABABABABABABAB");
    std::vector<std::uint64_t> times;
    std::string fault;
    // The third time is 2^64 - 1, the largest that a 64-bit count holds; the twenty nines further
    // down exceed it and must be refused.
    ASSERT_TRUE(readTimingAnswer({"1200", "0", "18446744073709551615"}, 3, times, fault)) << fault;
    EXPECT_EQ(times, (std::vector<std::uint64_t>{1200, 0, 18446744073709551615u}));
    const struct {
        std::vector<std::string> fields;
        std::string fault;
    } bad[] = {
        {{"1", "2"}, "answered a timing request with 2 times where 3 were due"},
        {{"1", "-2", "3"}, "answered a timing request with what is no whole number of nanoseconds: \"-2\""},
        {{"1", "2.5", "3"}, "what is no whole number of nanoseconds: \"2.5\""},
        {{"1", "99999999999999999999", "3"}, "what is no whole number of nanoseconds"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(readTimingAnswer(c.fields, 3, times, fault));
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        // The accepted answer above left three times in the vector, so the first refusal must
        // clear it.
        EXPECT_TRUE(times.empty());
    }
}

}  // namespace
}  // namespace rijndael::plugin
