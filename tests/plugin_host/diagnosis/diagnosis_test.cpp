// The diagnosis over planted faults: each fault put into the component model
// (the cipher a diagnosis hypothesises) for every pair of lengths, and the
// exact sentences expected for the pairs it affects; the tests' own plain
// Rijndael as a correct implementation; an oracle that fails or answers
// nonsense.
#include "plugin_host/diagnosis/diagnosis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plugin_host/diagnosis/component_model.h"
#include "tests/support/length_pairs.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::diagnosis {
namespace {

// Gives diagnosePair oracles whose behaviour is known and compares the outcome, the note and the
// sentences it returns. modelOracle and modelRoundKeys turn a set of components, standard or with
// a planted fault, into the round states and round keys such a cipher would show, while
// referenceOracle takes its states from a separate implementation. For planted faults the expected
// list is the key schedule sentence worked out by firstScheduleDifference, if there is one,
// followed by those of the fault's row. Further oracles fail part way or answer with states that
// no single changed component explains.
const std::int32_t Lengths[] = {128, 192, 256};

// The components are captured by value, so the oracle stays valid when the caller's object changes
// or goes away.
RoundOracle modelOracle(const Components& c) {
    return [c](const ProbeQuery& q, ProbeStates& out, std::string&) {
        // The standard's number of rounds, not the model's own. A model with one round too few is
        // still asked for the full Nr + 1 states, 11 for 128-bit keys and blocks, and the
        // diagnosis has to find the missing round in them.
        const int Nr = standardRounds(q.keyLen, q.blockLen);
        if (q.encrypting) {
            encryptionStates(c, q.key, q.in, Nr + 1, out.states);
        } else {
            decryptionStates(c, q.key, q.in, Nr + 1, out.states);
        }
        return true;
    };
}

// Two digits a byte, high half first. Keys are in capitals, unlike the 0x values in the sentences,
// and the comparison is exact.
std::string hexKey(const std::uint8_t* key, int bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int k = 0; k < bytes; ++k) {
        text += digits[key[k] >> 4];
        text += digits[key[k] & 15];
    }
    return text;
}

// "for key ...: the key schedule differs first at word ..." for the first of
// the probe keys whose planted expansion differs from the standard's.
std::string firstScheduleDifference(const Components& planted) {
    // The keys are tried in a fixed order, since the sentence names the first that shows a
    // difference: the probe key, then, for each changed S-box entry x, a key of 32 bytes x. An
    // entry 0x9a changed adds the key 9A9A...9A. This order has to agree with the one the
    // diagnosis uses.
    const Components standard = standardComponents(planted.keyLen, planted.blockLen);
    std::vector<std::vector<std::uint8_t>> keys;
    std::uint8_t key[32];
    probeKey(key);
    keys.emplace_back(key, key + 32);
    for (int x = 0; x < 256; ++x) {
        // Goes by the S-box of the rounds. If the key expansion's own box is untouched, the key is
        // tried all the same and shows no difference.
        if (planted.sbox[x] != standard.sbox[x]) keys.emplace_back(32, static_cast<std::uint8_t>(x));
    }
    const int Nb = planted.blockLen / 32;
    for (const auto& k : keys) {
        Word a[MaxWords];
        Word b[MaxWords];
        const int na = expandKey(planted, k.data(), a);
        const int nb = expandKey(standard, k.data(), b);
        // Compares only the words both expansions have, so a shorter planted schedule is no
        // difference by itself.
        for (int i = 0; i < std::min(na, nb); ++i) {
            if (std::memcmp(a[i], b[i], 4) != 0) {
                // Only the first keyLen / 8 bytes are named, as the rest of the 32 play no part.
                // The word's place follows from the block length: with 128-bit blocks Nb is 4, so
                // word 8 is column 0 of round key 2.
                return "for key " + hexKey(k.data(), planted.keyLen / 8) +
                       ": the key schedule differs first at word " + std::to_string(i) + " (round key " +
                       std::to_string(i / Nb) + ", column " + std::to_string(i % Nb) + ")";
            }
        }
    }
    // Empty when no key shows a difference; the caller then expects no such sentence.
    return {};
}

// One way of spoiling a standard model, with the sentences it must lead to. Lambdas without
// captures convert to the plain function pointers used here.
struct PlantedFault {
    const char* name;
    void (*plant)(Components&);
    // The data-path and key-expansion sentences for the pair (the key
    // schedule's first difference is computed from the planted model).
    std::vector<std::string> (*sentences)(std::int32_t keyLen, std::int32_t blockLen);
};

using Sentences = std::vector<std::string>;

// Plants run on the standard model of one pair, so they may look at its lengths. A new row must
// give its sentences in the order the diagnosis reports them, since the lists are compared element
// by element.
const PlantedFault Faults[] = {
    {"one S-box entry, also read by the key expansion",
     [](Components& c) { c.sbox[0x9a] = c.keySbox[0x9a] = 0xb9; },
     [](std::int32_t, std::int32_t) {
         return Sentences{
             "S-box entry 0x9a is 0xb9, expected 0xb8 (used by the rounds and by the key expansion)"};
     }},
    {"one S-box entry in the rounds alone", [](Components& c) { c.sbox[0x9a] = 0xb9; },
     [](std::int32_t, std::int32_t) {
         // The key expansion's box keeps 0xb8 here, so the sentence names the rounds alone and no
         // key schedule sentence comes before it.
         return Sentences{"S-box entry 0x9a is 0xb9, expected 0xb8 (used by the rounds)"};
     }},
    {"two S-box entries swapped",
     [](Components& c) {
         // The entries swapped hold 0xb7 and 0xfd, so the inverse box is swapped at those two
         // places as well. Decryption still undoes encryption, and a round trip alone would not
         // notice the fault.
         std::swap(c.sbox[0x20], c.sbox[0x21]);
         std::swap(c.keySbox[0x20], c.keySbox[0x21]);
         std::swap(c.inverseSbox[0xb7], c.inverseSbox[0xfd]);
     },
     [](std::int32_t, std::int32_t) {
         return Sentences{
             "S-box entry 0x20 is 0xfd, expected 0xb7 (used by the rounds and by the key expansion)",
             "S-box entry 0x21 is 0xb7, expected 0xfd (used by the rounds and by the key expansion)",
             "inverse S-box entry 0xb7 is 0x21, expected 0x20",
             "inverse S-box entry 0xfd is 0x20, expected 0x21"};
     }},
    {"one inverse S-box entry", [](Components& c) { c.inverseSbox[0xb8] = 0x9b; },
     [](std::int32_t, std::int32_t) { return Sentences{"inverse S-box entry 0xb8 is 0x9b, expected 0x9a"}; }},
    {"a row shift of each block length, both directions",
     [](Components& c) {
         // Picks a row whose standard shift is not 2: row 1 (shift 1) for 128-bit blocks, row 3
         // (shift 3) for 192 and row 2 (shift 3) for 256.
         const int row = c.blockLen == 128 ? 1 : 3 - (c.blockLen == 256 ? 1 : 0);
         // The same wrong shift goes into both directions, hence one sentence for each.
         c.shifts[row] = c.inverseShifts[row] = 2;
     },
     [](std::int32_t, std::int32_t b) {
         const std::string blocks = std::to_string(b) + "-bit blocks shifts row ";
         const std::string row = b == 128   ? "1 by 2 columns, expected 1"
                                 : b == 192 ? "3 by 2 columns, expected 3"
                                            : "2 by 2 columns, expected 3";
         return Sentences{"ShiftRows for " + blocks + row, "InvShiftRows for " + blocks + row};
     }},
    {"a MixColumns coefficient", [](Components& c) { c.mix[2][3] = 0x02; },
     [](std::int32_t, std::int32_t) {
         return Sentences{
             "MixColumns: row 2, column 3 multiplies by 0x02, expected 0x03 (rows and columns from 0)"};
     }},
    {"an InvMixColumns coefficient", [](Components& c) { c.inverseMix[1][0] = 0x0d; },
     [](std::int32_t, std::int32_t) {
         return Sentences{
             "InvMixColumns: row 1, column 0 multiplies by 0x0d, expected 0x09 (rows and columns from 0)"};
     }},
    {"round constant 1 of 256-bit keys",
     [](Components& c) {
         // For shorter keys nothing is changed, and the expected list is empty to match.
         if (c.keyLen == 256) c.rcon[1] = 0x02;
     },
     [](std::int32_t k, std::int32_t) {
         return k == 256 ? Sentences{"round constant 1 of 256-bit keys is 0x02, expected 0x01"} : Sentences{};
     }},
    {"the extra SubWord of 256-bit keys missing", [](Components& c) { c.extraSubWord = false; },
     [](std::int32_t k, std::int32_t) {
         // Only key expansions with more than six words in a group have this extra step, so
         // leaving it out changes nothing for 128- and 192-bit keys.
         return k == 256
                    ? Sentences{"the key expansion of 256-bit keys lacks the SubWord step at word 4 of each group"}
                    : Sentences{};
     }},
    {"RotWord missing", [](Components& c) { c.rotWord = false; },
     [](std::int32_t k, std::int32_t) {
         return Sentences{"the key expansion of " + std::to_string(k) +
                          "-bit keys lacks the RotWord step at word 0 of each group"};
     }},
    {"one round too few", [](Components& c) { --c.rounds; },
     [](std::int32_t k, std::int32_t b) {
         // For 128-bit keys and blocks Nr is 10, so the sentence says 9 rounds, expected 10.
         const int Nr = standardRounds(k, b);
         return Sentences{"the cipher does " + std::to_string(Nr - 1) + " rounds with " + std::to_string(k) +
                          "-bit keys and " + std::to_string(b) + "-bit blocks, expected " +
                          std::to_string(Nr)};
     }},
    {"MixColumns in the last round",
     [](Components& c) { c.lastRoundMixes = c.firstInverseRoundMixes = true; },
     [](std::int32_t, std::int32_t) {
         // Both flags are planted together, and one sentence covers both directions.
         return Sentences{
             "the last round mixes columns in encryption and in decryption, expected in neither"};
     }},
    {"InvShiftRows in the wrong direction",
     [](Components& c) {
         const int Nb = c.blockLen / 32;
         // Shifting a row by Nb - s one way equals shifting it by s the other way: with Nb = 4 a
         // shift of 1 becomes 3. The remainder keeps row 0 at 0 instead of Nb.
         for (int r = 0; r < 4; ++r) c.inverseShifts[r] = static_cast<std::uint8_t>((Nb - c.shifts[r]) % Nb);
     },
     [](std::int32_t, std::int32_t) {
         // One sentence for the whole direction, not one for each row that differs.
         return Sentences{"decryption applies InvShiftRows in the encryption's direction"};
     }},
};

TEST(Diagnosis, NamesEachPlantedFaultInEveryPairItAffects) {
    for (const PlantedFault& fault : Faults) {
        for (const std::int32_t keyLen : Lengths) {
            for (const std::int32_t blockLen : Lengths) {
                SCOPED_TRACE(std::string(fault.name) + ", " + std::to_string(keyLen) + "-bit key, " +
                             std::to_string(blockLen) + "-bit blocks");
                // A fresh standard model for each pair, so no earlier plant is left in it.
                Components planted = standardComponents(keyLen, blockLen);
                fault.plant(planted);
                Sentences expected;
                // The key schedule's sentence comes before the fault's own, as in the diagnosis.
                if (const std::string first = firstScheduleDifference(planted); !first.empty()) {
                    expected.push_back(first);
                }
                for (const std::string& s : fault.sentences(keyLen, blockLen)) expected.push_back(s);
                const Diagnosis d = diagnosePair(modelOracle(planted), keyLen, blockLen);
                EXPECT_EQ(d.note, "");
                // A fault without effect on this pair must not be reported: nothing expected means
                // Standard.
                EXPECT_EQ(d.outcome,
                          expected.empty() ? Diagnosis::Outcome::Standard : Diagnosis::Outcome::Faults);
                EXPECT_EQ(d.faults(), expected);
            }
        }
    }
}

// The lengths passed in are ignored because the model already carries its own; ask only for the
// pair it was made for.
RoundKeysOracle modelRoundKeys(const Components& c) {
    return [c](std::int32_t, std::int32_t, const std::uint8_t* key, std::vector<std::uint8_t>& bytes,
               std::string&) {
        Word w[MaxWords];
        const int count = expandKey(c, key, w);
        // The words lie one after another in memory, four bytes each, so they are copied as one
        // run of 4 * count bytes.
        bytes.assign(&w[0][0], &w[0][0] + 4 * count);
        return true;
    };
}

// Round keys given by the implementation are compared first, and named as
// given; round keys that the rounds do not use leave nothing named.
TEST(Diagnosis, ComparesTheRoundKeysGivenFirst) {
    // Word 8 is the first that a 256-bit key's expansion derives, its key being words 0 to 7, and
    // the first that round constant 1 enters.
    const std::string given =
        "in the round keys the plug-in gives for key "
        "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F: the key schedule differs first at "
        "word 8 (round key 2, column 0)";
    Components planted = standardComponents(256, 128);
    planted.rcon[1] = 0x02;
    const Diagnosis d = diagnosePair(modelOracle(planted), 256, 128, modelRoundKeys(planted));
    EXPECT_EQ(d.outcome, Diagnosis::Outcome::Faults) << d.note;
    // The sentence about the given round keys takes the place of the one normally worked out from
    // the rounds.
    EXPECT_EQ(d.faults(), (Sentences{given, "round constant 1 of 256-bit keys is 0x02, expected 0x01"}));

    const Components standard = standardComponents(256, 128);
    // The rounds run on the planted schedule while the round keys given are the standard's. The
    // two contradict each other, so no component can be blamed.
    const Diagnosis other = diagnosePair(modelOracle(planted), 256, 128, modelRoundKeys(standard));
    EXPECT_EQ(other.outcome, Diagnosis::Outcome::Unexplained);
    EXPECT_EQ(other.note,
              "the round keys the plug-in gives for key "
              "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F differ from those its rounds use, "
              "first at word 8");
    EXPECT_TRUE(other.rows.empty());

    // Rounds whose MixColumns cannot be inverted are not told; the given
    // round keys still are.
    Components rounds = standard;
    // A column of zeros drops one input byte from every output, so the matrix has no inverse.
    rounds.mix[0][0] = rounds.mix[1][0] = rounds.mix[2][0] = rounds.mix[3][0] = 0x00;
    // The rounds use the standard key schedule here; the fault is in the round keys given, and
    // theirs is the only sentence left.
    const Diagnosis told = diagnosePair(modelOracle(rounds), 256, 128, modelRoundKeys(planted));
    EXPECT_EQ(told.outcome, Diagnosis::Outcome::Unexplained);
    EXPECT_EQ(told.faults(), Sentences{given});

    // Fails at once, and the reason it writes must come back unchanged as the note.
    const RoundKeysOracle failing = [](std::int32_t, std::int32_t, const std::uint8_t*,
                                       std::vector<std::uint8_t>&, std::string& why) {
        why = "the plug-in crashed with SIGSEGV during the probe";
        return false;
    };
    const Diagnosis crashed = diagnosePair(modelOracle(standard), 256, 128, failing);
    EXPECT_EQ(crashed.outcome, Diagnosis::Outcome::Failed);
    EXPECT_EQ(crashed.note, "the plug-in crashed with SIGSEGV during the probe");
}

// The tests' own plain Rijndael through the meaning of blockRounds.
RoundOracle referenceOracle() {
    return [](const ProbeQuery& q, ProbeStates& out, std::string&) {
        const test::Bytes key(q.key, q.key + q.keyLen / 8);
        const test::Bytes in(q.in, q.in + q.blockLen / 8);
        const int Nr = standardRounds(q.keyLen, q.blockLen);
        // Both ends are included: state 0 up to state Nr, one for each round key.
        for (int r = 0; r <= Nr; ++r) {
            const test::Bytes s = q.encrypting ? test::reference::encryptRounds(key, in, r)
                                               : test::reference::decryptToRound(key, in, r);
            // Copies the bytes of the block only; for shorter blocks the rest of the state's row
            // is left as it was.
            std::memcpy(out.states[r], s.data(), s.size());
        }
        return true;
    };
}

TEST(Diagnosis, FindsEveryComponentOfTheReferenceAsTheStandard) {
    for (const std::int32_t keyLen : Lengths) {
        for (const std::int32_t blockLen : Lengths) {
            SCOPED_TRACE(std::to_string(keyLen) + "-bit key, " + std::to_string(blockLen) + "-bit blocks");
            const Diagnosis d = diagnosePair(referenceOracle(), keyLen, blockLen);
            EXPECT_EQ(d.note, "");
            // Stops here if the outcome differs, since the rows compared below are those of a
            // finished diagnosis.
            ASSERT_EQ(d.outcome, Diagnosis::Outcome::Standard);
            std::vector<std::string> names;
            for (const ComponentRow& row : d.rows) {
                names.push_back(row.component);
                EXPECT_TRUE(row.faults.empty()) << row.component;
            }
            std::vector<std::string> expected{"key schedule",  "S-box",          "inverse S-box",
                                              "ShiftRows",     "InvShiftRows",   "MixColumns",
                                              "InvMixColumns", "round constants"};
            // This row appears for 256-bit keys alone and sits between the round constants and
            // RotWord. The names are compared in order, so a row missing or out of place fails.
            if (keyLen == 256) expected.push_back("SubWord of 256-bit keys");
            expected.insert(expected.end(), {"RotWord", "rounds", "last round"});
            EXPECT_EQ(names, expected);
        }
    }
}

TEST(Diagnosis, ReportsAnOracleThatFailsAndNamesNothing) {
    // Captured by reference together with the standard model; both outlive the call to
    // diagnosePair.
    int calls = 0;
    const Components standard = standardComponents(128, 128);
    const RoundOracle crashing = [&](const ProbeQuery& q, ProbeStates& out, std::string& why) {
        // The 40th query fails, so 39 were answered, which is the count expected below: the failed
        // one is not included. The diagnosis must need at least 40 queries for this to be reached.
        if (++calls == 40) {
            why = "crashed with SIGSEGV";
            return false;
        }
        return modelOracle(standard)(q, out, why);
    };
    const Diagnosis d = diagnosePair(crashing, 128, 128);
    EXPECT_EQ(d.outcome, Diagnosis::Outcome::Failed);
    EXPECT_EQ(d.note, "crashed with SIGSEGV");
    // Nothing learnt from the answers before the failure may be reported.
    EXPECT_TRUE(d.rows.empty());
    EXPECT_EQ(d.queries, 39);
}

TEST(Diagnosis, NamesNothingWhenNoSingleComponentExplainsTheStates) {
    // Round states of a cipher that is no Rijndael at all, and of one whose
    // state after round 7 is that of another cipher.
    std::mt19937 rng(29);
    // The fixed seed gives the same noise in every run.
    const RoundOracle noise = [&](const ProbeQuery&, ProbeStates& out, std::string&) {
        // Each call draws new bytes, so even the same query repeated gets another answer.
        for (auto& state : out.states) {
            for (auto& b : state) b = static_cast<std::uint8_t>(rng());
        }
        return true;
    };
    const Diagnosis random = diagnosePair(noise, 128, 128);
    EXPECT_EQ(random.outcome, Diagnosis::Outcome::Unexplained);
    // Some reason has to be given, but its wording is left open.
    EXPECT_FALSE(random.note.empty());
    EXPECT_TRUE(random.rows.empty());

    const Components standard = standardComponents(128, 128);
    Components later = standard;
    // Changes the box of the rounds only, so both models still expand the key alike.
    later.sbox[0x51] = 0x00;
    const RoundOracle twoBoxes = [&](const ProbeQuery& q, ProbeStates& out, std::string& why) {
        ProbeStates tail;
        modelOracle(standard)(q, out, why);
        modelOracle(later)(q, tail, why);
        // Replaces one encryption state after both models have run. State 8 and those after it
        // still follow from the standard's state 7, so no one cipher gives this whole sequence.
        // Decryption answers stay standard.
        if (q.encrypting) std::memcpy(out.states[7], tail.states[7], sizeof out.states[7]);
        return true;
    };
    const Diagnosis mixed = diagnosePair(twoBoxes, 128, 128);
    EXPECT_EQ(mixed.outcome, Diagnosis::Outcome::Unexplained);
    EXPECT_TRUE(mixed.rows.empty());

    // A key taken in wrongly is no step of the key expansion: where the key
    // schedule differs is still shown.
    const RoundOracle keyByteFlipped = [&](const ProbeQuery& q, ProbeStates& out, std::string& why) {
        // The query is const, so the changed key goes into a copy.
        ProbeQuery wrong = q;
        // Flips the lowest bit of the first key byte, 00 to 01. The states are those of a correct
        // cipher under another key, so the difference is there from word 0, before any step of the
        // expansion.
        wrong.key[0] ^= 1;
        return modelOracle(standard)(wrong, out, why);
    };
    const Diagnosis flipped = diagnosePair(keyByteFlipped, 128, 128);
    EXPECT_EQ(flipped.outcome, Diagnosis::Outcome::Unexplained);
    EXPECT_EQ(flipped.note, "the first round keys are not the key itself");
    // Unlike the two cases above, an unexplained outcome still carries a sentence here. The key
    // named is the one asked for, without the flipped bit.
    EXPECT_EQ(flipped.faults(),
              (Sentences{"for key 000102030405060708090A0B0C0D0E0F: the key schedule differs "
                         "first at word 0 (round key 0, column 0)"}));
}

}  // namespace
}  // namespace rijndael::diagnosis
