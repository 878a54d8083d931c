// `rijndael-vectors test PLUGIN` end to end: the real program over the
// example plug-ins and the tests' faulty ones, each case limited to the file
// and lengths that show its fault, with the localisation it must print.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

// The joined path has a slash in it whatever the name, so the program takes it as a path. A bare
// name would be looked for in the current directory instead, as the load test further down relies
// on.
std::string testPlugin(const std::string& name) {
    return std::string(RIJNDAEL_TEST_PLUGINS) + "/" + name + ".so";
}
std::string example(const std::string& name) {
    return std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/" + name + ".so";
}

// Takes args by value because it puts the subcommand in front of the caller's options. Across
// these tests the exit code reads the same way: 0 when nothing failed, 1 when the plug-in was run
// and a fault was found, 2 when the plug-in could not be tested as asked. The 300 seconds are for
// the whole program run and are separate from the program's own --timeout option, which limits the
// plug-in's processor time.
test::Outcome testCommand(std::vector<std::string> args, const std::string& directory = {}) {
    args.insert(args.begin(), "test");
    test::Launch launch{RIJNDAEL_PROGRAM, args};
    launch.workingDirectory = directory;
    launch.timeout = 300s;
    return test::run(launch);
}

// Only presence is tested, not position, so two calls on the same output say nothing about which
// text came first. Where neighbouring lines must follow each other directly, the caller passes
// them as one string with the line breaks inside.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Shared by the two tests that walk the output in order. An entry of lines may span several output
// lines, which must then be adjacent and exact, while anything may stand between one entry and the
// next. Split an entry only where the text between is of no interest.
struct FaultCase {
    const char* plugin;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // each must stand in the output, in order
};

// The numbers in the expected text follow from the options. The crash case picks 2 of the 9 pairs,
// so 7 are left out, there are 2 sections, and the state check makes 2 turns a pair, 4 in all. The
// missing step of 256-bit keys first spoils word 12 of the key schedule; with 4 words to a round
// key that is round key 3, hence the first wrong state after round 3.
TEST(TestCommand, EachFaultIsPlacedAtItsRecordOperationAndRound) {
    // The first case can be followed by hand. S-box entry 0x20 gives 0xfd for 0xb7, and 0xfd XOR
    // 0xb7 is 0x4A. In the printed row the state before round 10 holds no 0x20, so the error comes
    // from the round key: one wrong byte in its first word passes into the next three, because
    // each word is XORed with the one before. That gives 4A in all four columns, and in the
    // ciphertext 59 becomes 13 and A5 becomes EF. The probe key of 0x20 bytes makes word 4, the
    // first derived word, read that entry.
    const FaultCase cases[] = {
        {"rijndael_sbox_entry_wrong",
         {"-f", "ecb_tbl.txt", "-k", "128", "-b", "128"},
         {"ecb_tbl.txt, 128-bit key: DIFFERS, I=1 (line 25 of the project's ecb_tbl.txt)\n",
          "  KEY=40EC1E6490C43F30BA99795E8032E995\n  PT=40ED1C6794C13937B29073558C3FE79A\n",
          "  expected CT=F4AFF059D7F7FBA5EBCA9995827AFA8E\n  received CT=F4AFF013D7F7FBEFEBCA99DF827AFAC4\n",
          "  diagnosis of 128-bit keys and 128-bit blocks (549 blocks probed):\n"
          "    for key 20202020202020202020202020202020: the key schedule differs first at word 4 (round key 1, "
          "column 0)\n"
          "    S-box entry 0x20 is 0xfd, expected 0xb7 (used by the rounds and by the key expansion)\n",
          "  encryption: the state after round 10 is the first to differ\n",
          "    round 9 (both)      expected round 10   received round 10   difference (XOR)\n",
          "    E9 B4 12 3A         F4 D7 EB 82         F4 D7 EB 82         .. .. .. ..\n",
          "    C6 2C B6 22         59 A5 95 8E         13*EF*DF*C4*        4A 4A 4A 4A\n",
          "  further records that differ: 101 of 127\n"}},
        {"rijndael_shift_rows_256_wrong",
         {"-f", "ecb_vt", "-k", "128", "-b", "256", "--first-failure"},
         {"ecb_vt.txt (256-bit blocks), 128-bit key: DIFFERS, I=1 (line 18 of the project's ecb_vt.txt for 256-bit "
          "blocks)\n",
          "  diagnosis of 128-bit keys and 256-bit blocks (579 blocks probed):\n"
          "    ShiftRows for 256-bit blocks shifts row 2 by 2 columns, expected 3\n",
          "  encryption: the state after round 1 is the first to differ\n",
          "    80 00 00 00 62 62 62 62    27 9A F8 29 51 30 AB E1    BF*02*F8 29 C9*A8*AB E1    98 98 .. .. 98 98 .. "
          "..\n"}},
        {"rijndael_sbox_one_entry_wrong_no_rounds",
         {"-f", "ecb_vt", "-k", "128", "-b", "128"},
         {"ecb_vt.txt, 128-bit key: DIFFERS, I=1 (line 18 of the project's ecb_vt.txt)\n",
          "  received CT=989672D6325C59BDFE3D87BC75FA3A24\n"
          "  a diagnosis of the components needs round states, which the plug-in does not give\n"
          "  S-box entry 0x9a is the only one read by every differing encryption record and by no agreeing one\n"
          "  no round states: the plug-in has no encrypt_rounds\n"}},
        {"rijndael_key_256_step_missing",
         {"-f", "ecb_vk", "-k", "256", "-b", "128", "--first-failure"},
         {"ecb_vk.txt, 256-bit key: DIFFERS, I=1 (line 1310 of the project's ecb_vk.txt)\n",
          "  encryption: the state after round 3 is the first to differ\n"}},
        {"cbc_decryption_chains_the_wrong_block",
         {"-f", "cbc_d_m", "-k", "192", "-b", "128", "--first-failure"},
         {"cbc_d_m.txt, 192-bit key: DIFFERS, I=0 (line 2420 of the project's cbc_d_m.txt)\n",
          "  cbc_d_m.txt, 192-bit key, I=0: the chain differs from operation 2 of 10,000\n",
          "  every round state of the block is as expected: the fault is outside the block cipher"}},
        // A block function's fault in its own words.
        {"rijndael_set_key_fails_for_256_bit_keys",
         {"-f", "ecb_vk", "-k", "256", "-b", "128", "--first-failure"},
         {"ecb_vk.txt, 256-bit key: DIFFERS, I=1 (line 1310 of the project's ecb_vk.txt)\n",
          "  the fault is the plug-in's result code: set_key failed (returned other than 0) on a valid call\n"}},
        {"bytes_not_bits_for_192_bit_keys",
         {"-f", "ecb_vk", "-k", "192", "-b", "128", "--first-failure"},
         {"ecb_vk.txt, 192-bit key: DIFFERS, I=1 (line 536 of the project's ecb_vk.txt)\n",
          "  the fault is the plug-in's result code: blockEncrypt returned 16 where 128 was due on a valid call\n"}},
        {"crash_for_192_bit_keys",
         {"-f", "ecb_tbl", "-b", "128", "-k", "128", "-k", "192"},
         {"ecb_tbl.txt, 128-bit key: ok, 128 records\n",
          "ecb_tbl.txt, 192-bit key: FAILED after 0 of 128 records\n"
          "  plug-in crashed with SIGSEGV while in makeKey for ecb_tbl.txt, 192-bit key, I=1\n",
          "state across pairs: FAILED\n  plug-in crashed with SIGSEGV while in makeKey in turn 2 of 4: 192-bit key, "
          "128-bit blocks, after 128-bit key, 128-bit blocks\n",
          "1 of 2 sections ok, 0 differ, 1 crashed, hung or failed; 7 pairs left out by -b or -k; "
          "multi-block cases failed for 1 of 2 pairs; state across pairs failed\n"}},
        {"hang_when_decrypting",
         {"-f", "ecb_tbl", "-b", "128", "-k", "128", "--timeout", "1"},
         {"ecb_tbl.txt, 128-bit key: FAILED after 64 of 128 records\n"
          "  plug-in ran past the time limit of 1 second of processor time while in blockDecrypt for ecb_tbl.txt, "
          "128-bit key, I=65\n"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        // The plug-in path and --random 0 come first, then the options of the case. With no random
        // cases, every expected line has to come from the fixed sections and checks, so the output
        // does not depend on a seed.
        std::vector<std::string> args{testPlugin(c.plugin), "--random", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::Outcome outcome = testCommand(args);
        // A run that did not exit by itself has no exit code worth comparing. ASSERT_TRUE returns
        // from the whole test, so the cases after this one are not run, whereas the EXPECT checks
        // below let the loop go on.
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
        // The place in the output where the search for the next entry begins. It moves past each
        // match, so an entry that occurs only before the previous one counts as missing.
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = outcome.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << outcome.out;
            // After a miss the position stays where it was. The remaining entries are still
            // searched from the last match, so one missing line is reported once and does not make
            // all the later ones fail as well.
            at = found == std::string::npos ? at : found + line.size();
        }
    }
}

// test --diagnose over the planted faults of the tests' own Rijndael, one
// pair each: the component table with the fault's sentence in its row, every
// other row as the standard.
TEST(TestCommand, DiagnoseNamesThePlantedFaultInItsComponentRow) {
    // Each case is a single key/block pair, which is why the totals checked at the end are 1 and
    // 0. An empty list of rows stands for a plug-in without a fault and turns the expected exit
    // code and summary around.
    struct DiagnoseCase {
        const char* plugin;
        const char* keyBits;
        const char* blockBits;
        std::vector<std::string> rows;  // the rows not as the standard, in order
    };
    // Word numbers in the rows convert to a round key and column by dividing by the words in a
    // block. Word 6 with 128-bit blocks is 6 / 4, round key 1, column 2; word 12 with 256-bit
    // blocks is 12 / 8, round key 1, column 4. The name column is two wider than the longest
    // component name: 17 characters as a rule, but 25 for 256-bit keys, whose table has the row
    // \"SubWord of 256-bit keys\". A new row needs the padding of its key length, since the
    // comparison is exact.
    const DiagnoseCase cases[] = {
        {"rijndael_sbox_one_entry_wrong",
         "192",
         "128",
         {"  key schedule     for key 9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A9A: the key schedule differs "
          "first at word 6 (round key 1, column 2)\n",
          "  S-box            S-box entry 0x9a is 0xb9, expected 0xb8 (used by the rounds and by the key "
          "expansion)\n"}},
        {"rijndael_inverse_sbox_entry_wrong",
         "128",
         "192",
         {"  inverse S-box    inverse S-box entry 0xb8 is 0x9b, expected 0x9a\n"}},
        {"rijndael_row_shift_wrong",
         "128",
         "256",
         {"  ShiftRows        ShiftRows for 256-bit blocks shifts row 2 by 2 columns, expected 3\n",
          "  InvShiftRows     InvShiftRows for 256-bit blocks shifts row 2 by 2 columns, expected 3\n"}},
        {"rijndael_mix_coefficient_wrong",
         "128",
         "128",
         {"  MixColumns       MixColumns: row 2, column 3 multiplies by 0x02, expected 0x03 (rows and columns from "
          "0)\n"}},
        {"rijndael_inverse_mix_coefficient_wrong",
         "192",
         "192",
         {"  InvMixColumns    InvMixColumns: row 1, column 0 multiplies by 0x0d, expected 0x09 (rows and columns "
          "from 0)\n"}},
        {"rijndael_rcon_256_wrong",
         "256",
         "128",
         {"  key schedule             for key 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F: "
          "the key schedule differs first at word 8 (round key 2, column 0)\n",
          "  round constants          round constant 1 of 256-bit keys is 0x02, expected 0x01\n"}},
        {"rijndael_key_256_step_missing",
         "256",
         "256",
         {"  key schedule             for key 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F: "
          "the key schedule differs first at word 12 (round key 1, column 4)\n",
          "  SubWord of 256-bit keys  the key expansion of 256-bit keys lacks the SubWord step at word 4 of each "
          "group\n"}},
        {"rijndael_rot_word_missing",
         "128",
         "128",
         {"  key schedule     for key 000102030405060708090A0B0C0D0E0F: the key schedule differs first at word 4 "
          "(round key 1, column 0)\n",
          "  RotWord          the key expansion of 128-bit keys lacks the RotWord step at word 0 of each group\n"}},
        {"rijndael_one_round_too_few",
         "128",
         "192",
         {"  rounds           the cipher does 11 rounds with 128-bit keys and 192-bit blocks, expected 12\n"}},
        {"rijndael_last_round_mixes",
         "256",
         "256",
         {"  last round               the last round mixes columns in encryption and in decryption, expected in "
          "neither\n"}},
        {"rijndael_inverse_shift_rows_backwards",
         "128",
         "128",
         {"  InvShiftRows     decryption applies InvShiftRows in the encryption's direction\n"}},
        {"rijndael_correct", "192", "256", {}},
    };
    for (const DiagnoseCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        const test::Outcome outcome =
            testCommand({testPlugin(c.plugin), "--diagnose", "-k", c.keyBits, "-b", c.blockBits});
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        // The last case, the correct cipher, must end with 0. It guards against a diagnosis that
        // finds faults everywhere, which the planted faults alone would not show.
        EXPECT_EQ(outcome.exitCode, c.rows.empty() ? 0 : 1) << outcome.out;
        std::string rows;
        // Leaves start on the line break that ends the diagnosis heading, so that the first line
        // taken is the first row of the table. The + 1 steps over the break in front of the
        // heading. If there is no heading, find gives npos, npos + 1 wraps to 0, and the scan
        // begins after the first line of the output.
        std::size_t start = outcome.out.find('\n', outcome.out.find("\ndiagnosis of ") + 1);
        // Here start and end are the breaks on either side of a line, and end becomes the next
        // start. Text after the last line break is not looked at.
        for (std::size_t end; (end = outcome.out.find('\n', start + 1)) != std::string::npos; start = end) {
            // The length end - start takes in the closing line break, so the collected rows can be
            // compared directly with expected rows that end in one.
            const std::string line = outcome.out.substr(start + 1, end - start);
            // Keeps the indented lines that do not report agreement. Since the scan runs to the
            // end of the output, an indented line of any later part would be collected too and
            // would fail the comparison.
            if (line.rfind("  ", 0) == 0 && !holds(line, "as the standard")) rows += line;
        }
        std::string expected;
        for (const std::string& row : c.rows) expected += row;
        // Equality, not a search: a second component blamed for the same fault fails the case just
        // as a missing row does. The S-box case lists two rows because the key expansion reads the
        // S-box, so the key schedule differs as well.
        EXPECT_EQ(rows, expected) << outcome.out;
        EXPECT_TRUE(holds(outcome.out, c.rows.empty() ? "1 pairs as the standard, 0 with faults"
                                                      : "0 pairs as the standard, 1 with faults"))
            << outcome.out;
    }
}

// Round keys given by a plug-in (round_keys) or a program behind a pipe
// (round-keys) are compared first, and the key schedule's difference is
// named as given.
TEST(TestCommand, DiagnoseComparesTheRoundKeysGiven) {
    // With round keys in hand the first sign of the fault is word 8, the first derived word of a
    // 256-bit key and the first to use a round constant; 8 / 4 puts it at round key 2, column 0.
    const test::Outcome plugin = testCommand(
        {testPlugin("rijndael_rcon_256_wrong_round_keys"), "--diagnose", "-k", "256", "-b", "128"});
    EXPECT_EQ(plugin.exitCode, 1) << plugin.describe() << plugin.out;
    EXPECT_TRUE(holds(plugin.out, "block function with round states and round keys\n")) << plugin.out;
    // The S-box row is part of the same string, so it must follow at once and be clear of blame: a
    // wrong round constant disturbs the key schedule too, and must not be put down to the S-box.
    EXPECT_TRUE(holds(plugin.out,
                      "  key schedule             in the round keys the plug-in gives for key "
                      "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F: the key schedule "
                      "differs first at word 8 (round key 2, column 0)\n"
                      "  S-box                    as the standard\n"))
        << plugin.out;
    EXPECT_TRUE(holds(plugin.out,
                      "  round constants          round constant 1 of 256-bit keys is 0x02, expected 0x01\n"))
        << plugin.out;

    // Each --exec-arg carries one argument, so the interpreter is given the script and then the
    // name of the fault to plant. The key of 0x53 bytes makes word 4 read S-box entry 0x53, the
    // one that is wrong. The row speaks of the plug-in here too, although a program behind a pipe
    // is answering.
    const test::Outcome outcome = testCommand(
        {"--exec", RIJNDAEL_PYTHON, "--exec-arg", std::string(RIJNDAEL_PEERS) + "/rijndael_peer.py",
         "--exec-arg", "sbox-entry-wrong", "--diagnose", "-k", "128", "-b", "128"});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.describe() << outcome.out;
    EXPECT_TRUE(holds(outcome.out, "program over a pipe with round states and round keys\n")) << outcome.out;
    EXPECT_TRUE(
        holds(outcome.out,
              "  key schedule     in the round keys the plug-in gives for key "
              "53535353535353535353535353535353: the key schedule differs first at word 4 (round key 1, "
              "column 0)\n"
              "  S-box            S-box entry 0x53 is 0xee, expected 0xed (used by the rounds and by the key "
              "expansion)\n"))
        << outcome.out;
}

// A plug-in without round states cannot be diagnosed, and one that crashes
// while probed leaves the section's results standing.
TEST(TestCommand, DiagnosisNeedsRoundStatesAndSurvivesACrash) {
    // Exit code 2, with the reason on standard error: nothing was found wrong, the diagnosis
    // simply could not be made.
    const test::Outcome without =
        testCommand({example("aes_block_function"), "--diagnose", "-k", "128", "-b", "128"});
    EXPECT_EQ(without.exitCode, 2) << without.describe();
    EXPECT_TRUE(holds(without.err, "gives no round states, which a diagnosis needs")) << without.err;

    // No -k is given, so the crash at 192-bit keys falls between two key lengths that work.
    const test::Outcome crashed =
        testCommand({testPlugin("crash_for_192_bit_keys"), "--diagnose", "-b", "128"});
    EXPECT_EQ(crashed.exitCode, 1) << crashed.describe() << crashed.out;
    // The count is 0 because this plug-in crashes while its key is being set, before a block has
    // been processed.
    EXPECT_TRUE(holds(crashed.out,
                      "diagnosis of 192-bit keys and 128-bit blocks (0 blocks probed):\n"
                      "  not diagnosed: the plug-in crashed with SIGSEGV during the probe\n"))
        << crashed.out;
    // The pair after the crashed one still gets its heading, so a crash costs only the diagnosis
    // of its own pair.
    EXPECT_TRUE(holds(crashed.out, "diagnosis of 256-bit keys and 128-bit blocks")) << crashed.out;
}

// Faults in the plug-in author's own code that no report section shows: the
// buffers in place or apart, at odd addresses, the author's own CBC over
// several blocks, writes past a context or an output. Each is found with
// --random 0, by the cases every test makes.
TEST(TestCommand, EveryPathOfThePlugInsOwnCodeIsReached) {
    // The case numbers come from a fixed order: 10 ECB encryptions of 1 to 10 blocks, 10 in CBC,
    // then the same for decryption, which makes 40 apart and then 40 in place. So case 41 is the
    // first in place, 61 the first ECB decryption in place, and 12 is CBC encryption of 2 blocks.
    // The cipher interface has 80 more at odd addresses, starting at 81. A fault of encryption in
    // place hits 20 of 80, one of encryption at odd addresses 40 of 160.
    const FaultCase cases[] = {
        {"rijndael_encrypt_wrong_in_place",
         {"-f", "ecb_vk"},
         {"multi-block cases, 128-bit key, 128-bit blocks: DIFFERS in 20 of 80 cases\n"
          "  encrypt_block gives a different result when in and out are the same buffer\n"
          "  case 41 of 80: ECB encryption, 1 block, in place\n"}},
        // Every section passes: the records decrypt apart.
        {"rijndael_decrypt_wrong_in_place",
         {"-f", "ecb_tbl"},
         {"ecb_tbl.txt, 128-bit key: ok, 128 records\n",
          "  decrypt_block gives a different result when in and out are the same buffer\n"
          "  case 61 of 80: ECB decryption, 1 block, in place\n"
          "  KEY=0B32AE736E304432E02203BBCFE3F114\n"
          "  first differing block: 1 of 1\n"
          "  given CT block 1=C0EE8E40ADB9D5FB1B3F307C5C464274\n"
          "  expected PT block 1=14377561C911C2EB4FCF667A471673CF\n"}},
        {"misaligned_buffers_wrong",
         {"-f", "ecb_tbl"},
         {"ecb_tbl.txt, 128-bit key: ok, 128 records\n",
          "multi-block cases, 128-bit key, 128-bit blocks: DIFFERS in 40 of 160 cases\n"
          "  blockEncrypt gives a different result when the buffers are not aligned (apart at odd addresses and "
          "in place at an odd address); right at aligned addresses\n"
          "  case 81 of 160: ECB encryption, 1 block, apart at odd addresses\n"}},
        {"cbc_encryption_chains_the_plaintext",
         {"-f", "cbc_e_m"},
         {"cbc_e_m.txt, 128-bit key: ok, 400 records\n",
          "  blockEncrypt is right in ECB and wrong in CBC: the fault is in the plug-in's own CBC chaining\n"
          "  case 12 of 160: CBC encryption, 2 blocks, apart\n",
          "  first differing block: 2 of 2 (1 block differs)\n  given PT block 2="}},
        {"rijndael_context_smaller_than_written",
         {"-f", "ecb_tbl"},
         {"ecb_tbl.txt, 128-bit key: FAILED after 0 of 128 records\n"
          "  plug-in wrote past the 4 bytes of its context (context_size) in set_key while encrypting "
          "ecb_tbl.txt, 128-bit key, I=1\n"}},
        {"rijndael_output_overrun",
         {"-f", "ecb_tbl"},
         {"  plug-in wrote past the 16 bytes of an output block in encrypt_block while encrypting ecb_tbl.txt, "
          "128-bit key, I=1\n"}},
        {"writes_past_its_output",
         {"-f", "ecb_vt"},
         {"  plug-in wrote past the 16 bytes of its output (the whole blocks of the input) in blockEncrypt "
          "while encrypting ecb_vt.txt, 128-bit key, I=1\n"}},
        // A crash in one call: the calls before it as they were answered,
        // the rest not run, the crash its own finding.
        {"abort_in_a_conformance_call",
         {"-f", "ecb_vt"},
         {"interface conformance: 14 calls, 3 as expected, 10 not run (calls through null pointers only with "
          "--conformance-null)\n"
          "  FAILED: plug-in crashed with SIGABRT in the conformance call: cipherInit with mode 4\n"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        // The pair is fixed here for every case, so the cases themselves name only the file.
        // Several of the expected totals, such as 80 or 160 cases, are those of this one pair.
        std::vector<std::string> args{testPlugin(c.plugin), "--random", "0", "-k", "128", "-b", "128"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::Outcome outcome = testCommand(args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        // Also expected where the chosen file passes with all its records: a failure in the
        // multi-block cases alone has to fail the command.
        EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = outcome.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << outcome.out;
            at = found == std::string::npos ? at : found + line.size();
        }
    }
}

// A plug-in built against version 1 of the header is read in that layout
// and passes; one holding heap memory per context frees all of it through
// destroy_context over a whole test (each child counts at its exit), and
// the same plug-in without destroy_context is seen to leak.
TEST(TestCommand, AVersion1PlugInPassesAndContextsAreDestroyed) {
    // No --random 0 here, so the older layout is also used for the random cases. One pair is
    // chosen out of nine, which gives the 8 left out, and two files for that pair give the 2
    // sections.
    const test::Outcome old = testCommand(
        {testPlugin("rijndael_version_1"), "-f", "ecb_tbl", "-f", "ecb_iv", "-k", "192", "-b", "256"});
    EXPECT_EQ(old.exitCode, 0) << old.describe() << old.out;
    EXPECT_TRUE(holds(old.out, "ecb_iv.txt (256-bit blocks), 192-bit key: ok, 1 record\n")) << old.out;
    EXPECT_TRUE(holds(old.out, "2 of 2 sections ok; 8 pairs left out by -b or -k\n")) << old.out;

    // Begins with the text before the number so that only a count of exactly 0 matches; \"10 key
    // schedules\" would not be taken for it.
    const std::string counted = "faulty rijndael: 0 key schedules still allocated\n";
    const test::Outcome freed = testCommand(
        {testPlugin("rijndael_heap_context"), "-f", "ecb_vt", "-f", "ecb_tbl", "-b", "128", "-k", "128"});
    EXPECT_EQ(freed.exitCode, 0) << freed.describe() << freed.out;
    // One line from every child: the one that loads it, the two sections, the
    // multi-block and the random cases.
    std::size_t children = 0;
    // Counts the children by the line each writes when it ends. Changing the options changes the
    // number: the 5 rests on two files, one pair and random cases left on.
    for (std::size_t at = freed.err.find(counted); at != std::string::npos;
         at = freed.err.find(counted, at + 1)) {
        ++children;
    }
    EXPECT_EQ(children, 5u) << freed.err;
    // The first line with the prefix must be the first with a count of 0, so no child reported
    // memory still held before that. If neither text were present both positions would be npos and
    // equal; the count of 5 above rules that out.
    EXPECT_EQ(freed.err.find("faulty rijndael: "), freed.err.find(counted)) << freed.err;

    // The counterpart that shows the count can be other than 0. Without it, a plug-in that printed
    // 0 whatever happened would pass the check above.
    const test::Outcome leaking = testCommand({testPlugin("rijndael_heap_context_leaking"), "-f", "ecb_vt",
                                               "-b", "128", "-k", "128", "--random", "0"});
    // Under the leak checker the child ends at its report, before it counts.
    EXPECT_TRUE(holds(leaking.err, "faulty rijndael: 1 key schedules still allocated\n") ||
                holds(leaking.err, "LeakSanitizer: detected memory leaks"))
        << leaking.err;
    // The checker's exit status, after a complete answer, fails the section.
    if (holds(leaking.err, "LeakSanitizer: detected memory leaks")) {
        // The exit code is checked only when the leak checker is at work, because it is the
        // checker that ends the child with a failing status. In a build without it, only the count
        // on standard error is looked at.
        EXPECT_EQ(leaking.exitCode, 1) << leaking.out;
        EXPECT_TRUE(holds(leaking.out,
                          "ecb_vt.txt, 128-bit key: FAILED after its 128 records\n"
                          "  plug-in ended with exit status "))
            << leaking.out;
    }
}

// After the sections: the conformance calls (a note, a failure with
// --strict) and random cases of a seed, which find a chaining fault of
// messages longer than a block that no report section has.
TEST(TestCommand, ConformanceNotesAndRandomCasesOfASeed) {
    // The valid directions are 0 and 1, so direction 2 must be refused with -1. This plug-in
    // refuses it too, but with the code for bad key material, which is a deviation in the code
    // returned and not in any cipher result.
    const std::string plugin = testPlugin("key_material_for_a_bad_direction");
    const std::string note =
        "makeKey with direction 2 returned ERR_KEY_MATERIAL (-2), expected ERR_KEY_DIRECTION (-1)\n";
    // Without --strict the deviation is printed as a note and the exit code stays 0.
    const test::Outcome noted =
        testCommand({plugin, "-f", "ecb_vt", "-k", "128", "-b", "128", "--random", "0"});
    EXPECT_EQ(noted.exitCode, 0) << noted.describe() << noted.out;
    EXPECT_TRUE(holds(noted.out,
                      "interface conformance: 14 calls, 13 as expected (calls through null pointers only "
                      "with --conformance-null)\n  note: " +
                          note))
        << noted.out;
    // Two options are added at once. --conformance-null raises the calls from 14 to 20, and since
    // those as expected go from 13 to 19, the 6 extra calls all behave and the one deviation is
    // still the same. --strict turns its note into a failure and the exit code into 1.
    const test::Outcome strict = testCommand({plugin, "-f", "ecb_vt", "-k", "128", "-b", "128", "--random",
                                              "0", "--strict", "--conformance-null"});
    EXPECT_EQ(strict.exitCode, 1) << strict.describe() << strict.out;
    EXPECT_TRUE(holds(strict.out, "interface conformance: 20 calls, 19 as expected\n  FAILED: " + note))
        << strict.out;

    // Kept in one list because the command is run twice with exactly the same options.
    const std::vector<std::string> args{testPlugin("cbc_decryption_chains_the_wrong_block"),
                                        "-f",
                                        "ecb_vt",
                                        "-k",
                                        "128",
                                        "-b",
                                        "128",
                                        "--random",
                                        "5",
                                        "--seed",
                                        "42"};
    const test::Outcome first = testCommand(args);
    EXPECT_EQ(first.exitCode, 1) << first.describe();
    // The text is checked as well as the exit code, since the code alone does not tell which cases
    // failed. Case 2 has 12 blocks, more than the 10 at which the fixed multi-block cases stop.
    // Count, case and key all depend on how the seed is turned into cases, so a change to that
    // generator changes them.
    EXPECT_TRUE(holds(first.out,
                      "random cases: 5 per pair, seed 42 (repeat with --seed 42)\n"
                      "random cases, 128-bit key, 128-bit blocks: DIFFERS in 3 of 5 cases\n"
                      "  case 2 of 5: CBC, 12 blocks, in place\n"
                      "  KEY=DAB17B7C3E7063FB76C1C83B7DAB782D\n"))
        << first.out;
    // Compares the whole standard output of a second run. Anything that varies between runs, such
    // as a time taken, would break this if it were printed there.
    EXPECT_EQ(testCommand(args).out, first.out) << "a seed repeats the cases exactly";
}

// Global state in a plug-in is tested as it is used: one section per child.
// A plug-in of 128-bit blocks only has the other pairs named as not tested.
TEST(TestCommand, GlobalStateAndPairsNotDeclaredAreNeverPassed) {
    // Two files for each of three key lengths give the 6 sections; of the nine pairs, the 6 with
    // other block lengths are left out.
    const test::Outcome global = testCommand(
        {testPlugin("rijndael_global_key_schedule"), "-f", "ecb_tbl", "-f", "ecb_iv", "-b", "192"});
    EXPECT_EQ(global.exitCode, 0) << global.describe() << global.out;
    EXPECT_TRUE(holds(global.out, "6 of 6 sections ok; 6 pairs left out by -b or -k\n")) << global.out;

    // Neither -k nor -b is given, so the pairs missing from the run are missing because of the
    // plug-in's declaration and not because of an option. That alone does not fail the command:
    // the exit code is 0 and the pairs are listed.
    const test::Outcome narrow =
        testCommand({testPlugin("rijndael_blocks_128_only"), "-f", "ecb_vt", "--random", "0"});
    EXPECT_EQ(narrow.exitCode, 0) << narrow.describe() << narrow.out;
    EXPECT_TRUE(
        holds(narrow.out,
              "ecb_vt.txt, 256-bit key: ok, 128 records\n"
              "multi-block cases: ECB and CBC of 1 to 10 blocks, both directions, in place and apart (the "
              "modes are the program's, around encrypt_block and decrypt_block)\n"
              "multi-block cases, 128-bit key, 128-bit blocks: ok, 80 cases\n"))
        << narrow.out;
    // Three pairs at two turns each give the 6 turns. The list of pairs not tested has to start
    // directly after this line.
    EXPECT_TRUE(holds(narrow.out,
                      "multi-block cases, 256-bit key, 128-bit blocks: ok, 80 cases\n"
                      "state across pairs: ok, 6 turns over 3 pairs\n"
                      "not tested: 128-bit key, 192-bit blocks (the plug-in does not declare the pair)\n"))
        << narrow.out;
    EXPECT_TRUE(holds(narrow.out, "not tested: 256-bit key, 256-bit blocks"));
    EXPECT_TRUE(holds(narrow.out, "3 of 3 sections ok; 6 pairs not declared\n")) << narrow.out;

    // Declaration and options both narrow the run here: three pairs are declared and -k keeps one
    // of them.
    const test::Outcome aes =
        testCommand({example("aes_block_function"), "-f", "ecb_tbl.txt", "-k", "256", "--random", "0"});
    EXPECT_EQ(aes.exitCode, 0) << aes.describe() << aes.out;
    // The reasons differ from pair to pair. A 128-bit key with 192-bit blocks is excluded by -k as
    // well, yet the missing declaration is the reason given; \"left out\" is kept for pairs the
    // plug-in does declare.
    EXPECT_TRUE(
        holds(aes.out,
              "ecb_tbl.txt, 256-bit key: ok, 128 records\n"
              "multi-block cases: ECB and CBC of 1 to 10 blocks, both directions, in place and apart (the "
              "modes are the program's, around encrypt_block and decrypt_block)\n"
              "multi-block cases, 256-bit key, 128-bit blocks: ok, 80 cases\n"
              "not tested: 128-bit key, 128-bit blocks (left out by -b or -k)\n"
              "not tested: 192-bit key, 128-bit blocks (left out by -b or -k)\n"
              "not tested: 128-bit key, 192-bit blocks (the plug-in does not declare the pair)\n"))
        << aes.out;
    EXPECT_TRUE(holds(aes.out,
                      "not tested: 256-bit key, 256-bit blocks (the plug-in does not declare the pair)\n"
                      "not tested: ecb_iv.txt"))
        << aes.out;
    // The parts add up to the nine pairs: 1 tested, 6 not declared and 2 left out, with none
    // counted twice.
    EXPECT_TRUE(holds(aes.out, "1 of 1 sections ok; 6 pairs not declared; 2 pairs left out by -b or -k\n"))
        << aes.out;

    // Here the options leave nothing of what is declared. An empty run must not end as a success,
    // so it is refused with exit code 2.
    const test::Outcome none = testCommand({testPlugin("rijndael_blocks_128_only"), "-b", "256"});
    EXPECT_EQ(none.exitCode, 2) << none.describe();
    EXPECT_EQ(none.err,
              "rijndael-vectors test: the plug-in supports none of the key and block lengths chosen\n");
}

TEST(TestCommand, APlugInThatCannotBeLoadedGetsOneLineAndExitCode2) {
    // The directory is also the working directory of the runs below, which is what gives the bare
    // names in the table their meaning. Two files of plain text exist in it: one is named by its
    // path, the other by its bare name.
    test::TempDir dir;
    test::writeFile(dir.file("text.so"), "not a library\n");
    test::writeFile(dir.file("here.so"), "not a library either\n");
    // Only the start of the line is held, because what follows an opening bracket is a detail the
    // test does not fix.
    struct Case {
        std::string plugin;
        std::string line;  // the start of the one line on standard error
    };
    // The bare names cover both outcomes in the current directory: here.so exists and is no
    // library, libc.so.6 does not exist there, although a search of the system's library path
    // could find one. Both are reported with ./ in front. The context size 16385 is one more than
    // RV_MAX_INSTANCE_SIZE, the smallest value out of range. The last case crashes in the child
    // that loads it and must still end as a refusal, not as a failed test.
    const Case cases[] = {
        {dir.file("text.so"),
         "rijndael-vectors test: " + dir.file("text.so") + " is no shared library that can be loaded ("},
        // A name without a slash is a file in the current directory, never
        // looked for on a library path.
        {"libc.so.6", "rijndael-vectors test: ./libc.so.6 is no shared library that can be loaded ("},
        {"here.so", "rijndael-vectors test: ./here.so is no shared library that can be loaded ("},
        {testPlugin("bad_no_symbol"), "rijndael-vectors test: " + testPlugin("bad_no_symbol") +
                                          " exports no rijndael_vectors_plugin descriptor\n"},
        {testPlugin("bad_version"),
         "rijndael-vectors test: " + testPlugin("bad_version") +
             " has a descriptor of version 3; this program reads versions 1 and 2\n"},
        {testPlugin("bad_no_pairs"),
         "rijndael-vectors test: " + testPlugin("bad_no_pairs") + " declares no key/block pair\n"},
        {testPlugin("bad_both_tables"), "rijndael-vectors test: " + testPlugin("bad_both_tables") +
                                            " gives both a cipher interface and a block function table"},
        {testPlugin("bad_null_name"),
         "rijndael-vectors test: " + testPlugin("bad_null_name") + " gives no name (name is NULL)\n"},
        {testPlugin("bad_outside_pairs"), "rijndael-vectors test: " + testPlugin("bad_outside_pairs") +
                                              " declares a key/block pair outside the nine"},
        {testPlugin("bad_context_size"), "rijndael-vectors test: " + testPlugin("bad_context_size") +
                                             " gives a context size 16385 out of range"},
        {testPlugin("abort_at_load"), "rijndael-vectors test: " + testPlugin("abort_at_load") +
                                          " crashed with SIGABRT while it was loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        const test::Outcome outcome = testCommand({c.plugin}, dir.path());
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 2);
        // The message is cut to the length of the expected start before comparing. A shorter
        // message is taken whole by substr and then simply differs.
        EXPECT_EQ(outcome.err.substr(0, c.line.size()), c.line);
        // Exactly one line break means that neither a second message nor output from the loader or
        // the crashed child reaches standard error.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        // Standard output stays empty, so a script that reads the results never sees part of a
        // report for a plug-in that was refused.
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
}  // namespace rijndael
