// Plug-ins in child processes: loading refused with one clear reason, the
// example plug-ins computing what the program computes, and children that
// crash, abort, exit or hang, each placed at the record it was computing.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rijndael-vectors/plugin.h>

#include "plugin_host/plugin_sections.h"
#include "records/report_set.h"
#include "tests/support/files.h"

namespace rijndael::plugin {
namespace {

using namespace std::chrono_literals;

// Sends requests to plug-ins loaded by a helper process and compares what comes back with the same
// computation done in this process by builtinCipher. launchOf names the helper, the plug-in and
// the time limit; sectionOf builds a request, compute runs it and gathers the records as raw
// bytes, and `as` turns those bytes into a record type. A ChildEnd tells how the child ended,
// apart from whether its answer was complete, and many tests check both. The last test needs no
// child: it checks the order in which turnsOver arranges pairs.
Launch launchOf(const std::string& plugin, std::chrono::milliseconds timeout = 60s) {
    return {RIJNDAEL_PLUGIN_HELPER, plugin, timeout};
}
std::string testPlugin(const std::string& name) {
    return std::string(RIJNDAEL_TEST_PLUGINS) + "/" + name + ".so";
}
std::string example(const std::string& name) {
    return std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/" + name + ".so";
}

// The index is the distance of the found entry from the start of ReportFiles, so the name must be
// one of that table's; for a pointer from elsewhere the subtraction has no meaning.
int fileIndex(const char* name) {
    return static_cast<int>(findReportFile(name) - ReportFiles);
}

// Sets only the file and the two lengths. Requests for ecb_tbl also need tableRecords and their
// inputs, and the Monte Carlo tests set monteCarloRecords; the callers add these.
SectionRequest sectionOf(const char* file, std::int32_t keyLen, std::int32_t blockLen) {
    SectionRequest request;
    request.file = static_cast<std::uint8_t>(fileIndex(file));
    request.keyLen = keyLen;
    request.blockLen = blockLen;
    return request;
}

// The records of a section as the child sent them, each as bytes.
struct Received {
    Answer answer;
    std::vector<std::int32_t> indexes;
    std::vector<std::vector<unsigned char>> values;
};

// The callback copies each record out of the buffer it is handed, so the values can be used after
// computeSection has returned.
Received compute(const Launch& launch, const SectionRequest& request) {
    Received received;
    received.answer = computeSection(launch, request,
                                     [&](std::int32_t index, const unsigned char* bytes, std::size_t size) {
                                         received.indexes.push_back(index);
                                         received.values.emplace_back(bytes, bytes + size);
                                         return true;
                                     });
    return received;
}

// Copies the bytes into a real object instead of casting the pointer, since a byte vector promises
// neither the alignment nor the type of T. T must be trivially copyable and laid out as in the
// helper. A record of the wrong size fails the check, and the copy then takes the shorter of the
// two sizes so that neither side is overrun.
template <typename T>
T as(const std::vector<unsigned char>& bytes) {
    T value;
    EXPECT_EQ(bytes.size(), sizeof value);
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// AddressSanitizer's leak checker runs in the helper when this test program
// is built with it (the sanitize build builds both).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool LeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the sanitizer by a macro, Clang through __has_feature. The test of the feature
// stands in an #if of its own because a compiler without __has_feature could not parse it in the
// same condition as the defined() check.
constexpr bool LeakChecked = true;
#else
constexpr bool LeakChecked = false;
#endif
#else
constexpr bool LeakChecked = false;
#endif

// A plug-in that holds heap memory per context frees it all through
// destroy_context: its children end by themselves with status 0 after
// sections that make a key per record (ecb_vk) and one key for all
// (ecb_vt). Under the leak checker the same plug-in without destroy_context
// ends with the checker's status, so the check is seen to bite.
TEST(PluginChild, ContextsHoldingHeapMemoryAreAllDestroyed) {
    for (const char* file : {"ecb_vk.txt", "ecb_vt.txt"}) {
        SCOPED_TRACE(file);
        const Received freed =
            compute(launchOf(testPlugin("rijndael_heap_context")), sectionOf(file, 192, 128));
        ASSERT_TRUE(freed.answer.complete) << freed.answer.end.describe(60s);
        // A complete answer is not enough here: the leak checker reports when the process ends,
        // after the records have been sent, so only the kind of end can show a leak.
        EXPECT_EQ(freed.answer.end.kind, ChildEnd::Finished) << freed.answer.end.describe(60s);
        const Received leaking =
            compute(launchOf(testPlugin("rijndael_heap_context_leaking")), sectionOf(file, 192, 128));
        ASSERT_TRUE(leaking.answer.complete) << leaking.answer.end.describe(60s);
        // The leaking twin delivers its whole answer too. With the checker it then exits with a
        // failure status, and without it the leak goes unseen and the child finishes normally.
        EXPECT_EQ(leaking.answer.end.kind, LeakChecked ? ChildEnd::Exited : ChildEnd::Finished)
            << leaking.answer.end.describe(60s);
    }
}

TEST(PluginFile, ANameWithoutASlashIsAFileInTheCurrentDirectory) {
    // The dynamic loader looks up a name without a slash in its library search path, so ./ is put
    // in front to make it a file. Names with a slash, relative or absolute, stay as they are.
    EXPECT_EQ(pluginFile("mine.so"), "./mine.so");
    EXPECT_EQ(pluginFile("lib/mine.so"), "lib/mine.so");
    EXPECT_EQ(pluginFile("/opt/mine.so"), "/opt/mine.so");
}

TEST(PluginChild, LoadingIsRefusedWithOneReason) {
    test::TempDir dir;
    test::writeFile(dir.file("text.so"), "not a library\n");
    // Only the start of the description is compared, because for files that cannot be loaded the
    // parentheses go on with the system's own words.
    struct Case {
        std::string plugin;
        ChildEnd::Kind kind;
        std::string reason;  // the start of the description
    };
    // The values are chosen so that one check alone can catch them: an alignment of 24 is a
    // multiple of 8 and fails just for being no power of two, and 16385 is one more than 16384, or
    // 2^14. The files text.so and missing.so must give the same reason, whether the file is there
    // or not.
    const Case cases[] = {
        {dir.file("text.so"), ChildEnd::Refused, "is no shared library that can be loaded ("},
        {dir.file("missing.so"), ChildEnd::Refused, "is no shared library that can be loaded ("},
        {testPlugin("bad_no_symbol"), ChildEnd::Refused, "exports no rijndael_vectors_plugin descriptor"},
        {testPlugin("bad_version"), ChildEnd::Refused,
         "has a descriptor of version 3; this program reads versions 1 and 2"},
        {testPlugin("bad_no_pairs"), ChildEnd::Refused, "declares no key/block pair"},
        {testPlugin("bad_outside_pairs"), ChildEnd::Refused, "declares a key/block pair outside the nine"},
        {testPlugin("bad_context_size"), ChildEnd::Refused, "gives a context size 16385 out of range"},
        {testPlugin("bad_context_alignment"), ChildEnd::Refused,
         "gives a context alignment 24 that is no power of two"},
        {testPlugin("bad_no_decrypt"), ChildEnd::Refused, "gives no decrypt_block function"},
        {testPlugin("bad_both_tables"), ChildEnd::Refused,
         "gives both a cipher interface and a block function table; a plug-in gives the table of its kind "
         "only"},
        {testPlugin("bad_null_name"), ChildEnd::Refused, "gives no name (name is NULL)"},
        // A library's constructors run at load, in the child.
        {testPlugin("abort_at_load"), ChildEnd::Crashed, "crashed with SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        // Made anew for each case, so nothing from the plug-in before can pass for this one's
        // result.
        HelloInfo hello;
        ChildEnd end;
        EXPECT_FALSE(describePlugin(launchOf(c.plugin), hello, end));
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.describe(60s).substr(0, c.reason.size()), c.reason);
    }
}

TEST(PluginChild, AHelperThatCannotBeStarted) {
    ChildEnd end;
    HelloInfo hello;
    // The plug-in is a good one, so the helper's path is the only cause of failure, and the
    // message must name it.
    EXPECT_FALSE(describePlugin({"/nonexistent/helper", example("builtin_cipher"), 60s}, hello, end));
    EXPECT_EQ(end.kind, ChildEnd::NotStarted);
    EXPECT_NE(end.describe(60s).find("/nonexistent/helper"), std::string::npos);
}

TEST(PluginChild, TheExamplesDescribeThemselves) {
    HelloInfo hello;
    ChildEnd end;
    ASSERT_TRUE(describePlugin(launchOf(example("builtin_cipher")), hello, end)) << end.describe(60s);
    EXPECT_EQ(hello.kind, RV_KIND_CIPHER_INTERFACE);
    EXPECT_EQ(hello.pairs, AllPairs);
    EXPECT_TRUE(hello.hasRounds);
    EXPECT_STREQ(hello.name, "rijndael-vectors built-in cipher");

    ASSERT_TRUE(describePlugin(launchOf(example("aes_block_function")), hello, end)) << end.describe(60s);
    EXPECT_EQ(hello.kind, RV_KIND_BLOCK_FUNCTION);
    // The set of pairs is a mask with a bit for each pair. AES has the three key lengths but only
    // 128-bit blocks, so three bits are set where the built-in cipher has all nine pairs.
    EXPECT_EQ(hello.pairs, pairBit(128, 128) | pairBit(192, 128) | pairBit(256, 128));
    EXPECT_FALSE(hello.hasRounds);
}

// The built-in cipher as a plug-in, and AES as a block function where it
// has the pair, give every record of the sections as the program does.
TEST(PluginChild, TheExamplesComputeWhatTheProgramComputes) {
    const CipherImplementation& builtin = builtinCipher();
    struct Case {
        std::string plugin;
        std::int32_t keyLen, blockLen;
    };
    // The first pair has a 256-bit block, which AES lacks, and a key of another length, so swapped
    // lengths would show. The second is one of the three that the block function declares.
    for (const Case& c :
         {Case{example("builtin_cipher"), 192, 256}, Case{example("aes_block_function"), 256, 128}}) {
        SCOPED_TRACE(c.plugin + ", key " + std::to_string(c.keyLen) + ", block " +
                     std::to_string(c.blockLen));
        const Received vk = compute(launchOf(c.plugin), sectionOf("ecb_vk.txt", c.keyLen, c.blockLen));
        ASSERT_TRUE(vk.answer.complete) << vk.answer.end.describe(60s);
        // ecb_vk has one record for each bit of the key: 192 for the first case, 256 for the
        // second. The loop below indexes by that number, so a wrong count must stop the test here.
        ASSERT_EQ(vk.values.size(), static_cast<std::size_t>(c.keyLen));
        for (int i = 1; i <= c.keyLen; ++i) {
            char keyText[MaxHexText];
            variableKeyText(keyText, c.keyLen, i);
            const VariableKeyRecord expected = variableKeyRecord(builtin, c.keyLen, c.blockLen, keyText);
            // Records count from 1 and the vector from 0, hence i - 1 here and the check that the
            // child sent the index i itself.
            const auto got = as<VariableKeyRecord>(vk.values[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(vk.indexes[static_cast<std::size_t>(i - 1)], i);
            EXPECT_EQ(std::memcmp(got.ct, expected.ct, sizeof got.ct), 0) << "I=" << i;
            EXPECT_FALSE(got.decryptionMismatch);
            EXPECT_EQ(got.failure.call, FailedCall::None);
        }

        // The tables records: four of each direction, with keys and blocks of the reference's.
        SectionRequest tables = sectionOf("ecb_tbl.txt", c.keyLen, c.blockLen);
        tables.tableRecords = 8;
        for (int k = 0; k < 8; ++k) {
            TableInput& in = tables.table[k];
            in.encrypting = k < 4;
            // A key has one hexadecimal digit for four bits, so 192 bits take 48. As 7 and 16 have
            // no common factor, the steps pass through all sixteen digits: for k = 0 the key
            // begins 0, 7, E, 5. Another k shifts each digit, so the eight records have different
            // keys.
            for (int d = 0; d < c.keyLen / 4; ++d) in.keyText[d] = "0123456789ABCDEF"[(d * 7 + k) % 16];
            // The whole buffer is filled, even past a 128-bit block. Sums above 255 wrap in the
            // cast: b = 20 and k = 0 give 260, stored as 4.
            for (int b = 0; b < MaxBlockBytes; ++b) in.in[b] = static_cast<std::uint8_t>(b * 13 + k);
        }
        const Received tbl = compute(launchOf(c.plugin), tables);
        ASSERT_TRUE(tbl.answer.complete) << tbl.answer.end.describe(60s);
        ASSERT_EQ(tbl.values.size(), 8u);
        for (int k = 0; k < 8; ++k) {
            const TableInput& in = tables.table[k];
            const TableRecordValues expected =
                tableRecord(builtin, c.keyLen, c.blockLen, in.encrypting, in.keyText, in.in);
            const auto got = as<TableRecordValues>(tbl.values[static_cast<std::size_t>(k)]);
            EXPECT_EQ(got.made, RESULT_OK);
            // Only the bytes of the block are compared, 16 or 32 here; what lies after them in the
            // buffer is no part of the result.
            EXPECT_EQ(std::memcmp(got.out, expected.out, static_cast<std::size_t>(c.blockLen / 8)), 0)
                << "record " << k + 1;
        }

        // Three chained records of each Monte Carlo file.
        for (const char* file : {"ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"}) {
            SCOPED_TRACE(file);
            SectionRequest request = sectionOf(file, c.keyLen, c.blockLen);
            // Three records mean that the chaining from one record to the next is used twice, at a
            // small part of the cost of a full file.
            request.monteCarloRecords = 3;
            const Received mc = compute(launchOf(c.plugin), request);
            ASSERT_TRUE(mc.answer.complete) << mc.answer.end.describe(60s);
            ASSERT_EQ(mc.values.size(), 3u);
            // The section for the local computation takes its mode and direction from the same
            // table entry the child was sent by index, so both sides work on the same kind of
            // record.
            const ReportFile& f = ReportFiles[request.file];
            const MonteCarloSection section{
                f.kind == ReportKind::CbcMonteCarlo ? ChainingMode::Cbc : ChainingMode::Ecb, f.direction,
                c.keyLen, c.blockLen};
            MonteCarloInput input = monteCarloStart();
            for (std::size_t k = 0; k < 3; ++k) {
                // The form in which a Monte Carlo record arrives: its input, then its result. The
                // order and types must match what the helper sends, or `as` would read the wrong
                // bytes.
                struct Values {
                    MonteCarloInput input;
                    MonteCarloRecord record;
                };
                const auto got = as<Values>(mc.values[k]);
                MonteCarloRecord expected;
                monteCarloRecord(builtin, section, input, expected);
                // From the second record on, this key comes from the child's own chaining, so
                // comparing it checks the step between records and not just the result of each.
                EXPECT_EQ(std::memcmp(got.input.key, input.key, sizeof input.key), 0) << "I=" << k;
                EXPECT_EQ(std::memcmp(got.record.last, expected.last, sizeof expected.last), 0) << "I=" << k;
                MonteCarloInput next;
                // The next input is built in a separate variable because it is derived from the
                // current input, which must stay whole until the step is done.
                nextMonteCarloInput(section, input, expected, next);
                input = next;
            }
        }
    }
}

TEST(PluginChild, ABlockFunctionRefusesThePairsItDoesNotDeclare) {
    // The block function declares only 128-bit blocks, so this asks for a pair it lacks. The
    // refusal travels inside the records as a failed MakeKey, and the answer is complete all the
    // same: the child neither crashes nor is refused at loading.
    const Received vk = compute(launchOf(example("aes_block_function")), sectionOf("ecb_vk.txt", 128, 192));
    ASSERT_TRUE(vk.answer.complete);
    ASSERT_FALSE(vk.values.empty());
    const auto first = as<VariableKeyRecord>(vk.values.front());
    EXPECT_EQ(first.failure.call, FailedCall::MakeKey);
    EXPECT_EQ(first.failure.result, ERR_KEY_MATERIAL);

    const Received iv = compute(launchOf(example("aes_block_function")), sectionOf("ecb_iv.txt", 128, 128));
    ASSERT_TRUE(iv.answer.complete);
    ASSERT_EQ(iv.values.size(), 1u);
    // The pair is declared this time, but the plug-in has no round functions. A single record
    // still arrives, and a round count of 0 marks it as empty.
    EXPECT_EQ(as<IntermediateValues>(iv.values.front()).Nr, 0)
        << "no round functions, no intermediate values";
}

TEST(PluginChild, TheRoundsAndTheTraceOfTheBuiltinPlugin) {
    const CipherImplementation& builtin = builtinCipher();
    RoundsRequest rounds;
    rounds.direction = DIR_DECRYPT;
    rounds.keyLen = 256;
    rounds.blockLen = 192;
    // 64 hexadecimal digits make the 256 bits of the key.
    std::memset(rounds.keyText, 'A', 64);
    for (int b = 0; b < MaxBlockBytes; ++b) rounds.in[b] = static_cast<std::uint8_t>(b);
    RoundStates states;
    ASSERT_TRUE(blockRounds(launchOf(example("builtin_cipher")), rounds, states).complete);
    // Rijndael's round count is 6 more than the longer of key and block in 32-bit words. Here the
    // key has 8 words and the block 6, so 8 + 6 = 14.
    ASSERT_EQ(states.Nr, 14);
    Instances in(builtin, 192);
    // The key is made for decryption, as in the request, and before the rounds are run with it.
    // ECB uses no initial vector, hence the null pointer.
    builtin.makeKey(in.key(), DIR_DECRYPT, 256, rounds.keyText);
    builtin.cipherInit(in.instance(), MODE_ECB, nullptr);
    // Both ends count: rounds 0 to 14 give 15 states. Each is 192 / 8 = 24 bytes long, the length
    // compared below.
    for (int r = 0; r <= 14; ++r) {
        std::uint8_t expected[MaxBlockBytes] = {};
        builtin.blockRounds(in.instance(), in.key(), rounds.in, 192, expected, r);
        EXPECT_EQ(states.results[r], RESULT_OK);
        EXPECT_EQ(std::memcmp(states.states[r], expected, 24), 0) << "round " << r;
    }

    TraceRequest request{{ChainingMode::Cbc, DIR_DECRYPT, 128, 128}, monteCarloStart()};
    // The trace holds an output for each of the MonteCarloSteps operations, so it is kept on the
    // heap and not on the stack.
    auto trace = std::make_unique<MonteCarloTrace>();
    ASSERT_TRUE(traceRecord(launchOf(example("builtin_cipher")), request, *trace).complete);
    EXPECT_EQ(trace->steps, MonteCarloSteps);
    MonteCarloRecord record;
    monteCarloRecord(builtin, request.section, request.input, record);
    // The last output of the trace must be the result of the record computed here from the same
    // input. 16 is the length of a 128-bit block in bytes.
    EXPECT_EQ(std::memcmp(trace->outputs[MonteCarloSteps - 1], record.last, 16), 0);
}

TEST(PluginChild, CrashesAbortsExitsAndHangsArePlaced) {
    // lastBegun is the record the child had started when it ended. Each plug-in fails in its first
    // record, which is 1 in ecb_vk and ecb_tbl and 0 in the Monte Carlo files, as those count from
    // 0.
    struct Case {
        const char* plugin;
        const char* file;
        std::int32_t keyLen;
        std::chrono::milliseconds timeout;
        ChildEnd::Kind kind;
        const char* description;
        std::int32_t lastBegun;
    };
    // Only the hang needs a short limit; the others end by themselves long before 60 seconds. The
    // limit for a plug-in counts processor time, unlike the elapsed time a peer behind a pipe is
    // given, so this hang must keep the processor busy to be ended.
    const Case cases[] = {
        {"crash_for_192_bit_keys", "ecb_vk.txt", 192, 60s, ChildEnd::Crashed, "crashed with SIGSEGV", 1},
        {"abort_for_256_bit_keys", "ecb_tbl.txt", 256, 60s, ChildEnd::Crashed, "crashed with SIGABRT", 1},
        {"exit_for_256_bit_keys", "ecb_e_m.txt", 256, 60s, ChildEnd::Exited, "ended with exit status 3", 0},
        {"hang_when_decrypting", "ecb_d_m.txt", 128, 1s, ChildEnd::TimedOut,
         "ran past the time limit of 1 second of processor time", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        SectionRequest request = sectionOf(c.file, c.keyLen, 128);
        request.tableRecords = 2;
        const Received received = compute(launchOf(testPlugin(c.plugin), c.timeout), request);
        EXPECT_FALSE(received.answer.complete);
        EXPECT_EQ(received.answer.end.kind, c.kind);
        EXPECT_EQ(received.answer.end.describe(c.timeout), c.description);
        EXPECT_EQ(received.answer.lastBegun, c.lastBegun);
        // The failure comes inside the first record, so no finished record may have been received.
        EXPECT_TRUE(received.values.empty());
    }
    // The same plug-ins work for the other key lengths.
    SectionRequest fine = sectionOf("ecb_vk.txt", 128, 128);
    // A 128-bit key with the plug-in that crashes at 192 bits: a complete answer shows that the
    // crash above came from the key length and not from loading.
    EXPECT_TRUE(compute(launchOf(testPlugin("crash_for_192_bit_keys")), fine).answer.complete);
}

// Each pair twice, and from each turn to the next both lengths change where
// the pairs allow it, else one of them.
TEST(PairTurns, EveryPairTwiceWithTheLengthsChangingEveryTurn) {
    using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
    Pairs all;
    for (const std::int32_t b : {128, 192, 256}) {
        for (const std::int32_t k : {128, 192, 256}) all.push_back({k, b});
    }
    // Both lengths cannot change when all blocks have 128 bits, as in the second list. In the
    // third, changing both leads from 128/128 only to 256/256 and back, and from 256/128 only to
    // 128/256, so at some turn the order must cross between these two groups by changing one
    // length.
    const struct {
        Pairs pairs;
        bool both;  // key and block length change every turn
    } cases[] = {
        {all, true},
        {{{128, 128}, {192, 128}, {256, 128}}, false},
        {{{128, 128}, {256, 128}, {128, 256}, {256, 256}}, false},
        {{{128, 128}, {192, 192}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs.size());
        const TurnsRequest turns = turnsOver(c.pairs, 7);
        // Two turns for each pair: the nine pairs make 18. With the count of 2 for each pair
        // below, this leaves no room for a turn with a pair that was not asked for.
        ASSERT_EQ(turns.count, static_cast<int>(2 * c.pairs.size()));
        for (const auto& [k, b] : c.pairs) {
            int seen = 0;
            for (int t = 0; t < turns.count; ++t)
                seen += turns.keyLen[t] == k && turns.blockLen[t] == b ? 1 : 0;
            EXPECT_EQ(seen, 2) << k << "/" << b;
        }
        // Starts at the second turn, as the first has none before it. Where both lengths cannot
        // change each time, one change is still required, so the same pair may not come twice in a
        // row.
        for (int t = 1; t < turns.count; ++t) {
            const bool key = turns.keyLen[t] != turns.keyLen[t - 1];
            const bool block = turns.blockLen[t] != turns.blockLen[t - 1];
            EXPECT_TRUE(c.both ? key && block : key || block) << "turn " << t + 1;
        }
    }
}

}  // namespace
}  // namespace rijndael::plugin
