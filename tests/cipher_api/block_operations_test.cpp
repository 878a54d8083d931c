// blockEncrypt, blockDecrypt and blockRounds: which fault each reports and in
// which order, that a failure writes nothing, the bit counts for whole and
// partial blocks, and properties over every pair of key and block length.
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/instances.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::test {
namespace {

// 32 hex digits, so this text suits 128-bit keys only; the tests that vary the key length draw
// their own text.
const std::string KeyText = "2b7e151628aed2a6abf7158809cf4f3c";
// 64 hex digits are 32 bytes, enough to fill the IV of a 256-bit block, so one text serves the
// three block lengths.
const char IVText[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
// Output buffers are filled with this byte before a call; where it is still found afterwards,
// nothing was written.
constexpr std::uint8_t Untouched = 0xa5;
// 3 * 32 bytes, which is also the largest inputLen of the length cases: 768 bits.
constexpr std::size_t BufferBytes = 96;  // three blocks of the largest length

// ---- Failures -------------------------------------------------------------

// The order of the tests, which the two-fault rows pin down:
//   blockEncrypt: key null, key->direction not DIR_ENCRYPT, key->keyLen
//     unsupported (all ERR_KEY_MATERIAL); cipher null, block lengths that
//     differ, unknown mode, cipher->blockLen unsupported, MODE_RESERVED (all
//     ERR_CIPHER_STATE).
//   blockDecrypt: cipher null, key null, a DIR_ENCRYPT key, block lengths that
//     differ (ERR_CIPHER_STATE); direction not DIR_DECRYPT, keyLen unsupported
//     (ERR_KEY_MATERIAL); unknown mode, blockLen unsupported, MODE_RESERVED
//     (ERR_CIPHER_STATE).
//   blockRounds: cipher null, key null, block lengths that differ, a blockLen
//     above 256 (ERR_CIPHER_STATE); direction of neither kind
//     (ERR_KEY_DIRECTION). Nothing else is tested.
//
// Each case alters a key that suits the operation under test (a DIR_ENCRYPT
// key for blockEncrypt and blockRounds, a DIR_DECRYPT key for blockDecrypt)
// and an ECB cipher instance, both 128-bit keys and blocks. A success result
// (128 bits, or RESULT_OK) marks a fault the operation does not look at.
struct Fault {
    const char* name;
    // Runs on a fresh key and cipher for each row, so one row's change cannot reach the next.
    std::function<void(KeyInstance&, CipherInstance&)> apply;
    // With nullKey or nullCipher the operation gets a null pointer, while the instance itself
    // still exists and apply still changes it.
    bool nullKey;
    bool nullCipher;
    // The expected return values of the three operations. For encrypt and decrypt success is the
    // bit count 128, for rounds it is RESULT_OK.
    std::int32_t encrypt;
    std::int32_t decrypt;
    std::int32_t rounds;
};

// The key's length comes first, then the cipher's. Different values make the mismatch fault; equal
// ones pass that test and let the later tests of the length itself be reached.
void blockLens(KeyInstance& k, CipherInstance& c, std::int32_t keyBlockLen, std::int32_t cipherBlockLen) {
    k.blockLen = keyBlockLen;
    c.blockLen = cipherBlockLen;
}

// Each row reads: name, change, nullKey, nullCipher, then the results of encrypt, decrypt and
// rounds. "key null", for example, expects KM, CS, CS, because only blockEncrypt reports a null
// key as a key material error. A new row needs all three results worked out from the order given
// above.
const std::vector<Fault>& faults() {
    constexpr std::int32_t KM = ERR_KEY_MATERIAL, CS = ERR_CIPHER_STATE, KD = ERR_KEY_DIRECTION;
    constexpr std::int32_t OK = RESULT_OK;
    const auto none = [](KeyInstance&, CipherInstance&) {};
    // Built on the first call and kept, so the returned reference stays valid. The std::function
    // members hold copies of the lambdas, `none` included, and do not depend on the locals of this
    // call.
    static const std::vector<Fault> list = {
        {"no fault", none, false, false, 128, 128, OK},
        // One fault each.
        {"cipher null", none, false, true, CS, CS, CS},
        {"key null", none, true, false, KM, CS, CS},
        {"key made with DIR_ENCRYPT", [](KeyInstance& k, CipherInstance&) { k.direction = DIR_ENCRYPT; },
         false, false, 128, CS, OK},
        {"key made with DIR_DECRYPT", [](KeyInstance& k, CipherInstance&) { k.direction = DIR_DECRYPT; },
         false, false, KM, 128, OK},
        {"direction 2", [](KeyInstance& k, CipherInstance&) { k.direction = 2; }, false, false, KM, KM, KD},
        {"direction 255", [](KeyInstance& k, CipherInstance&) { k.direction = 255; }, false, false, KM, KM,
         KD},
        {"keyLen 0", [](KeyInstance& k, CipherInstance&) { k.keyLen = 0; }, false, false, KM, KM, OK},
        {"keyLen 160", [](KeyInstance& k, CipherInstance&) { k.keyLen = 160; }, false, false, KM, KM, OK},
        {"key for 192-bit blocks, cipher 128",
         [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 192, 128); }, false, false, CS, CS, CS},
        {"key for 128-bit blocks, cipher 192",
         [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 128, 192); }, false, false, CS, CS, CS},
        {"mode 0", [](KeyInstance&, CipherInstance& c) { c.mode = 0; }, false, false, CS, CS, OK},
        {"mode 4", [](KeyInstance&, CipherInstance& c) { c.mode = 4; }, false, false, CS, CS, OK},
        {"MODE_RESERVED", [](KeyInstance&, CipherInstance& c) { c.mode = MODE_RESERVED; }, false, false, CS,
         CS, OK},
        {"both blockLen 100", [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 100, 100); }, false,
         false, CS, CS, OK},
        {"both blockLen 64", [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 64, 64); }, false, false,
         CS, CS, OK},
        {"both blockLen 0", [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 0, 0); }, false, false,
         CS, CS, OK},
        {"both blockLen 288", [](KeyInstance& k, CipherInstance& c) { blockLens(k, c, 288, 288); }, false,
         false, CS, CS, CS},
        // Two faults: the first test in each operation's order decides.
        {"key null, cipher null", none, true, true, KM, CS, CS},
        {"direction 2, cipher null", [](KeyInstance& k, CipherInstance&) { k.direction = 2; }, false, true,
         KM, CS, CS},
        {"keyLen 0, cipher null", [](KeyInstance& k, CipherInstance&) { k.keyLen = 0; }, false, true, KM, CS,
         CS},
        {"DIR_ENCRYPT, keyLen 0",
         [](KeyInstance& k, CipherInstance&) {
             // blockEncrypt accepts the direction and then stops at keyLen. blockDecrypt refuses
             // the direction before it comes to keyLen, hence CS and not KM. blockRounds minds
             // neither.
             k.direction = DIR_ENCRYPT;
             k.keyLen = 0;
         },
         false, false, KM, CS, OK},
        {"direction 2, block lengths differ",
         [](KeyInstance& k, CipherInstance& c) {
             // blockEncrypt tests the direction before the lengths (KM), blockDecrypt the lengths
             // before the direction (CS). blockRounds also compares the lengths first, otherwise
             // its result would be KD.
             k.direction = 2;
             blockLens(k, c, 192, 128);
         },
         false, false, KM, CS, CS},
        {"keyLen 0, block lengths differ",
         [](KeyInstance& k, CipherInstance& c) {
             // Here keyLen takes the place of the direction: blockEncrypt meets it before the
             // length comparison, blockDecrypt after it. blockRounds can only see the lengths.
             k.keyLen = 0;
             blockLens(k, c, 192, 128);
         },
         false, false, KM, CS, CS},
        {"block lengths differ, mode 0",
         [](KeyInstance& k, CipherInstance& c) {
             // Both faults give CS in blockEncrypt and blockDecrypt, so the code alone does not
             // tell which was met first. For blockRounds the row shows that a bad mode does not
             // hide the differing lengths.
             c.mode = 0;
             blockLens(k, c, 192, 128);
         },
         false, false, CS, CS, CS},
        {"direction 2, mode 0",
         [](KeyInstance& k, CipherInstance& c) {
             // For both block operations the key fault outranks the mode, so KM. blockRounds
             // passes over the mode and reports the direction.
             k.direction = 2;
             c.mode = 0;
         },
         false, false, KM, KM, KD},
        {"keyLen 0, mode 0",
         [](KeyInstance& k, CipherInstance& c) {
             // KM from blockDecrypt shows that keyLen is tested before the mode. Neither field
             // matters to blockRounds, which succeeds.
             k.keyLen = 0;
             c.mode = 0;
         },
         false, false, KM, KM, OK},
        {"keyLen 0, both blockLen 100",
         [](KeyInstance& k, CipherInstance& c) {
             // The lengths are equal, so the comparison passes; keyLen is then refused before the
             // unsupported 100 is looked at. blockRounds takes 100, as it is not above 256.
             k.keyLen = 0;
             blockLens(k, c, 100, 100);
         },
         false, false, KM, KM, OK},
        {"direction 2, both blockLen 288",
         [](KeyInstance& k, CipherInstance& c) {
             // 288 is above 256, which blockRounds tests before the direction: CS, not KD. The
             // other two reach the direction before they test whether blockLen is supported.
             k.direction = 2;
             blockLens(k, c, 288, 288);
         },
         false, false, KM, KM, CS},
        {"direction 2, both blockLen 64",
         [](KeyInstance& k, CipherInstance& c) {
             // The counterpart of the row with 288: 64 is within the limit of blockRounds, so the
             // bad direction comes through as KD.
             k.direction = 2;
             blockLens(k, c, 64, 64);
         },
         false, false, KM, KM, KD},
        {"MODE_RESERVED, both blockLen 100",
         [](KeyInstance& k, CipherInstance& c) {
             // Two cipher faults with the same code, CS, for the block operations; blockRounds
             // looks at neither and succeeds.
             c.mode = MODE_RESERVED;
             blockLens(k, c, 100, 100);
         },
         false, false, CS, CS, OK},
    };
    return list;
}

// Selects the function called, the column of the table it is held against and the direction of the
// key it starts from.
enum class Operation { Encrypt, Decrypt, Rounds };

// Runs the whole table through one operation. Each row is checked for its result, for key and
// cipher being unchanged by the call, and, when it fails, for an output buffer without a single
// byte written.
void checkFaults(Operation op) {
    // A fixed seed, so that a failure can be repeated with the same input.
    std::mt19937 rng(7);
    const std::vector<std::uint8_t> input = randomBytes(rng, BufferBytes);
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.name);
        // The direction must suit the operation, or the "no fault" row and the rows with a cipher
        // fault would already fail on the key. Rows about the direction overwrite it in apply.
        KeyInstance key = readyKey(op == Operation::Decrypt ? DIR_DECRYPT : DIR_ENCRYPT, 128, 128, KeyText);
        CipherInstance cipher = readyCipher(MODE_ECB, 128, IVText);
        f.apply(key, cipher);
        // Taken after apply and before the call: any earlier, and the row's own change would count
        // as one made by the operation.
        const std::string keyBefore = describe(key);
        const std::string cipherBefore = describe(cipher);
        const KeyInstance* k = f.nullKey ? nullptr : &key;
        const CipherInstance* c = f.nullCipher ? nullptr : &cipher;

        // Six times the 16 bytes that the call may write, so a stray write well behind the block
        // shows as well.
        std::vector<std::uint8_t> out(BufferBytes, Untouched);
        std::int32_t result = 0;
        std::int32_t expected = 0;
        bool success = false;
        switch (op) {
            case Operation::Encrypt:
                result = blockEncrypt(c, k, input.data(), 128, out.data());
                expected = f.encrypt;
                // One 128-bit block goes in, so a count of 128 is the only success; the error
                // codes are the other values of this column.
                success = expected == 128;
                break;
            case Operation::Decrypt:
                result = blockDecrypt(c, k, input.data(), 128, out.data());
                expected = f.decrypt;
                success = expected == 128;
                break;
            case Operation::Rounds:
                // Ten is the full number of rounds for a 128-bit key and block, so the count adds
                // no fault of its own to the row.
                result = blockRounds(c, k, input.data(), 128, out.data(), 10);
                expected = f.rounds;
                success = expected == RESULT_OK;
                break;
        }
        EXPECT_EQ(result, expected);
        EXPECT_EQ(describe(key), keyBefore);
        EXPECT_EQ(describe(cipher), cipherBefore);
        // After a success the output holds a processed block and cannot be compared with the
        // filler.
        if (!success) {
            EXPECT_EQ(toHex(out), toHex(std::vector<std::uint8_t>(BufferBytes, Untouched)));
        }
    }
}

TEST(BlockEncrypt, FaultsInTheOrderTested) {
    checkFaults(Operation::Encrypt);
}
TEST(BlockDecrypt, FaultsInTheOrderTested) {
    checkFaults(Operation::Decrypt);
}
TEST(BlockRounds, FaultsInTheOrderTested) {
    checkFaults(Operation::Rounds);
}

// ---- Lengths --------------------------------------------------------------

// inputLen is cut down to whole blocks; the result is numBlocks * blockLen
// even when that is zero or negative, and only whole blocks are written.
TEST(BlockOperations, WholeBlocksOfInputLen) {
    std::mt19937 rng(11);
    // The division truncates towards zero: 200 / 128 is 1 block, giving 128; 383 / 128 is 2,
    // giving 256; 400 / 192 is 2, giving 384. A negative length follows the same rule, -200 / 128
    // being -1 and the result -128, which is no error code here but a count.
    const struct {
        std::int32_t blockLen;
        std::int32_t inputLen;
        std::int32_t result;
    } cases[] = {{128, 128, 128},   {128, 200, 128}, {128, 100, 0},   {128, 0, 0},
                 {128, -200, -128}, {128, 383, 256}, {128, 384, 384}, {192, 400, 384},
                 {192, -192, -192}, {256, 511, 256}, {256, 768, 768}};
    for (const auto& c : cases) {
        for (std::uint8_t mode : {MODE_ECB, MODE_CBC}) {
            for (bool decrypt : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "blockLen " << c.blockLen << " inputLen " << c.inputLen << " mode "
                             << int(mode) << (decrypt ? " decrypt" : " encrypt"));
                // Key and cipher get the same blockLen, since a difference would end the call with
                // ERR_CIPHER_STATE before any length is counted.
                const KeyInstance key =
                    readyKey(decrypt ? DIR_DECRYPT : DIR_ENCRYPT, 128, c.blockLen, KeyText);
                const CipherInstance cipher = readyCipher(mode, c.blockLen, IVText);
                const std::vector<std::uint8_t> input = randomBytes(rng, BufferBytes);
                std::vector<std::uint8_t> out(BufferBytes, Untouched);
                const std::int32_t result =
                    decrypt ? blockDecrypt(&cipher, &key, input.data(), c.inputLen, out.data())
                            : blockEncrypt(&cipher, &key, input.data(), c.inputLen, out.data());
                EXPECT_EQ(result, c.result);

                // The result is in bits, the buffer in bytes: 383 bits in give 256 bits out and 32
                // bytes written. For zero or a negative result nothing may be written, and the
                // last check below then covers the whole buffer.
                const std::size_t written = c.result > 0 ? static_cast<std::size_t>(c.result / 8) : 0;
                // Steps of 8 divide the block sizes 16, 24 and 32 evenly, so a block filled only
                // in part is noticed too.
                for (std::size_t b = 0; b < written; b += 8) {
                    // A processed block is not left as it was.
                    EXPECT_NE(toHex(out.data() + b, 8), toHex(std::vector<std::uint8_t>(8, Untouched)));
                }
                // A second call with the length already cut to whole blocks must give the same
                // bytes: inputLen 200 and 128 agree, so the surplus 72 bits have no influence.
                // There is nothing to compare when no block was processed.
                if (c.result > 0) {
                    std::vector<std::uint8_t> exact(written);
                    if (decrypt) {
                        blockDecrypt(&cipher, &key, input.data(), c.result, exact.data());
                    } else {
                        blockEncrypt(&cipher, &key, input.data(), c.result, exact.data());
                    }
                    EXPECT_EQ(toHex(out.data(), written), toHex(exact));
                }
                // From the end of the last whole block to the end of the buffer; for 383 bits that
                // is bytes 32 to 95.
                EXPECT_EQ(toHex(out.data() + written, BufferBytes - written),
                          toHex(std::vector<std::uint8_t>(BufferBytes - written, Untouched)));
            }
        }
    }
}

// ---- Properties over all nine length pairs --------------------------------

// Decryption undoes encryption, in place and out of place, ECB and CBC; the
// CBC IV covers the whole block for 192- and 256-bit blocks.
TEST(BlockOperations, DecryptionUndoesEncryptionForAllLengthPairs) {
    std::mt19937 rng(2024);
    for (const LengthPair& p : AllLengthPairs) {
        for (std::uint8_t mode : {MODE_ECB, MODE_CBC}) {
            SCOPED_TRACE(testing::Message()
                         << "keyLen " << p.keyLen << " blockLen " << p.blockLen << " mode " << int(mode));
            // Both keys below are made from this one text. Two instances are needed because each
            // operation refuses the other's direction.
            const std::string text = toHex(randomBytes(rng, p.keyLen / 8));
            const KeyInstance enc = readyKey(DIR_ENCRYPT, p.keyLen, p.blockLen, text);
            const KeyInstance dec = readyKey(DIR_DECRYPT, p.keyLen, p.blockLen, text);
            const CipherInstance cipher = readyCipher(mode, p.blockLen, IVText);
            // The same three blocks in the two units used here, bytes for the buffers and bits for
            // the calls: with 192-bit blocks 72 bytes and 576 bits.
            const std::size_t bytes = 3 * static_cast<std::size_t>(p.blockLen / 8);
            const std::int32_t bits = 3 * p.blockLen;
            const std::vector<std::uint8_t> pt = randomBytes(rng, bytes);

            std::vector<std::uint8_t> ct(bytes);
            // ASSERT, because the comparisons that follow mean nothing without a complete
            // ciphertext.
            ASSERT_EQ(blockEncrypt(&cipher, &enc, pt.data(), bits, ct.data()), bits);
            EXPECT_NE(toHex(ct), toHex(pt));
            std::vector<std::uint8_t> back(bytes);
            ASSERT_EQ(blockDecrypt(&cipher, &dec, ct.data(), bits, back.data()), bits);
            EXPECT_EQ(toHex(back), toHex(pt));

            // Input and output are now the same memory. In CBC decryption this is the hard case:
            // each ciphertext block is needed to undo the chaining of the next one, but its place
            // is overwritten with plaintext first, so it has to be kept aside.
            std::vector<std::uint8_t> buffer = pt;
            ASSERT_EQ(blockEncrypt(&cipher, &enc, buffer.data(), bits, buffer.data()), bits);
            EXPECT_EQ(toHex(buffer), toHex(ct));
            ASSERT_EQ(blockDecrypt(&cipher, &dec, buffer.data(), bits, buffer.data()), bits);
            EXPECT_EQ(toHex(buffer), toHex(pt));
        }
    }
}

// ECB treats every block on its own: a three-block call equals three one-block
// calls. CBC equals ECB over each block XORed with the previous ciphertext
// block (the IV for the first), every IV byte taking part.
TEST(BlockOperations, ModesAgreeWithOneBlockEcbCalls) {
    std::mt19937 rng(99);
    for (const LengthPair& p : AllLengthPairs) {
        SCOPED_TRACE(testing::Message() << "keyLen " << p.keyLen << " blockLen " << p.blockLen);
        const std::string text = toHex(randomBytes(rng, p.keyLen / 8));
        const KeyInstance enc = readyKey(DIR_ENCRYPT, p.keyLen, p.blockLen, text);
        const KeyInstance dec = readyKey(DIR_DECRYPT, p.keyLen, p.blockLen, text);
        // 32 bytes for each block length; the chain computed by hand uses the first B of them.
        // With 256-bit blocks that is the whole IV, so a byte left out by the library would show
        // in the first block.
        const std::vector<std::uint8_t> iv = randomBytes(rng, 32);
        const CipherInstance ecb = readyCipher(MODE_ECB, p.blockLen);
        const CipherInstance cbc = readyCipher(MODE_CBC, p.blockLen, toHex(iv).c_str());
        const std::size_t B = static_cast<std::size_t>(p.blockLen / 8);
        const std::vector<std::uint8_t> pt = randomBytes(rng, 3 * B);

        // Whole means one call over three blocks, the other two are put together block by block
        // from ECB calls.
        std::vector<std::uint8_t> ecbWhole(3 * B), ecbSingle(3 * B), cbcWhole(3 * B), cbcByHand(3 * B);
        ASSERT_EQ(blockEncrypt(&ecb, &enc, pt.data(), 3 * p.blockLen, ecbWhole.data()), 3 * p.blockLen);
        ASSERT_EQ(blockEncrypt(&cbc, &enc, pt.data(), 3 * p.blockLen, cbcWhole.data()), 3 * p.blockLen);
        // Points at whatever the next block is XORed with: the IV at first, then the ciphertext
        // block just made. cbcByHand is not resized, so the pointer stays valid.
        const std::uint8_t* chain = iv.data();
        for (std::size_t b = 0; b < 3; ++b) {
            ASSERT_EQ(blockEncrypt(&ecb, &enc, pt.data() + b * B, p.blockLen, ecbSingle.data() + b * B),
                      p.blockLen);
            std::vector<std::uint8_t> mixed(B);
            // b * B is the start of block b, so with 128-bit blocks the second one takes plaintext
            // bytes 16 to 31.
            for (std::size_t k = 0; k < B; ++k) mixed[k] = pt[b * B + k] ^ chain[k];
            blockEncrypt(&ecb, &enc, mixed.data(), p.blockLen, cbcByHand.data() + b * B);
            // Moved on only after the block has been encrypted, since the next XOR needs the
            // finished ciphertext.
            chain = cbcByHand.data() + b * B;
        }
        EXPECT_EQ(toHex(ecbWhole), toHex(ecbSingle));
        EXPECT_EQ(toHex(cbcWhole), toHex(cbcByHand));

        // And back: CBC decryption block by block through ECB decryption.
        std::vector<std::uint8_t> back(3 * B);
        // The const cipher instance still holds the IV that encryption started from, so the same
        // one can serve the way back.
        ASSERT_EQ(blockDecrypt(&cbc, &dec, cbcWhole.data(), 3 * p.blockLen, back.data()), 3 * p.blockLen);
        EXPECT_EQ(toHex(back), toHex(pt));
    }
}

// ---- blockRounds ----------------------------------------------------------

int roundsOf(const LengthPair& p) {
    // The round count comes from the reference in the tests' support, not from the library under
    // test. It takes bytes, so a 192-bit key is passed as 24.
    return reference::rounds(static_cast<std::size_t>(p.keyLen / 8),
                             static_cast<std::size_t>(p.blockLen / 8));
}

// The round number is a position between plaintext (0) and ciphertext (Nr). Encryption runs from 0
// up to it, decryption from Nr down to it, so the ends must equal blockEncrypt and blockDecrypt.
TEST(BlockRounds, EndsOfTheRunMatchTheFullOperations) {
    std::mt19937 rng(5);
    for (const LengthPair& p : AllLengthPairs) {
        SCOPED_TRACE(testing::Message() << "keyLen " << p.keyLen << " blockLen " << p.blockLen);
        const int Nr = roundsOf(p);
        const std::string text = toHex(randomBytes(rng, p.keyLen / 8));
        const KeyInstance enc = readyKey(DIR_ENCRYPT, p.keyLen, p.blockLen, text);
        const KeyInstance dec = readyKey(DIR_DECRYPT, p.keyLen, p.blockLen, text);
        // blockRounds does not look at the mode.
        const CipherInstance ecb = readyCipher(MODE_ECB, p.blockLen);
        // With this mode blockEncrypt and blockDecrypt would return ERR_CIPHER_STATE; success
        // below proves that blockRounds passes it over.
        const CipherInstance reserved = readyCipher(MODE_RESERVED, p.blockLen);
        const std::size_t B = static_cast<std::size_t>(p.blockLen / 8);
        const std::vector<std::uint8_t> pt = randomBytes(rng, B);
        std::vector<std::uint8_t> ct(B);
        ASSERT_EQ(blockEncrypt(&ecb, &enc, pt.data(), p.blockLen, ct.data()), p.blockLen);

        // 20 is more than the 14 rounds that Rijndael has at most for these lengths, and must give
        // the same ciphertext as Nr.
        for (std::int32_t rounds : {Nr, 20}) {
            // One block is processed whatever inputLen says, even for 0 and a negative value.
            for (std::int32_t inputLen : {p.blockLen, 0, -5}) {
                SCOPED_TRACE(testing::Message() << "rounds " << rounds << " inputLen " << inputLen);
                // Eight bytes more than the block, to catch a write past its end.
                std::vector<std::uint8_t> out(B + 8, Untouched);
                std::int32_t count = rounds;
                EXPECT_EQ(blockRounds(&reserved, &enc, pt.data(), inputLen, out.data(), count), RESULT_OK);
                // A count above Nr may be cut down inside the call, but the caller's variable must
                // keep its 20.
                EXPECT_EQ(count, rounds);
                EXPECT_EQ(toHex(out.data(), B), toHex(ct));
                EXPECT_EQ(toHex(out.data() + B, 8), "a5a5a5a5a5a5a5a5");
            }
        }
        for (std::int32_t inputLen : {p.blockLen, 0}) {
            SCOPED_TRACE(testing::Message() << "decrypt to 0, inputLen " << inputLen);
            std::vector<std::uint8_t> out(B);
            // For decryption 0 means that no round is left to undo, so the plaintext comes out,
            // not that nothing is done.
            EXPECT_EQ(blockRounds(&reserved, &dec, ct.data(), inputLen, out.data(), 0), RESULT_OK);
            EXPECT_EQ(toHex(out), toHex(pt));
        }
        // In between, the two directions meet at the same intermediate values;
        // in place gives the same bytes.
        for (int r = 1; r < Nr; ++r) {
            SCOPED_TRACE(testing::Message() << "round " << r);
            // backward starts as the ciphertext and is decrypted in place. With Nr 10 and r 3,
            // forward has gone through 3 rounds and backward has had 7 undone, and both stand at
            // the same point.
            std::vector<std::uint8_t> forward(B), backward = ct;
            ASSERT_EQ(blockRounds(&ecb, &enc, pt.data(), p.blockLen, forward.data(), r), RESULT_OK);
            ASSERT_EQ(blockRounds(&ecb, &dec, backward.data(), p.blockLen, backward.data(), r), RESULT_OK);
            EXPECT_EQ(toHex(backward), toHex(forward));
            EXPECT_NE(toHex(forward), toHex(pt));
        }
    }
}

// Lengths the core refuses leave the block as it was: Nb = blockLen / 32
// columns are copied, nothing beyond them.
TEST(BlockRounds, RefusedLengthsCopyTheBlockUnchanged) {
    // The division by 32 drops the remainder: blockLen 100 gives 3 columns of 4 bytes, so 12 bytes
    // are copied; 0 and -64 give none. In the last two rows the block length is supported and the
    // key length is what is refused, so the block is copied whole.
    const struct {
        std::int32_t blockLen;
        std::int32_t keyLen;
        std::size_t copied;
    } cases[] = {{64, 128, 8}, {100, 128, 12}, {0, 128, 0}, {-64, 128, 0}, {128, 160, 16}, {192, 512, 24}};
    std::mt19937 rng(3);
    const std::vector<std::uint8_t> input = randomBytes(rng, BufferBytes);
    for (const auto& c : cases) {
        for (std::uint8_t direction : {DIR_ENCRYPT, DIR_DECRYPT}) {
            SCOPED_TRACE(testing::Message() << "blockLen " << c.blockLen << " keyLen " << c.keyLen
                                            << " direction " << int(direction));
            // Set up with supported lengths first and altered afterwards, so that the lengths are
            // the only thing wrong with the key.
            KeyInstance key = readyKey(direction, 128, 128, KeyText);
            key.keyLen = c.keyLen;
            key.blockLen = c.blockLen;
            CipherInstance cipher{};
            // Must equal the key's blockLen, otherwise the call ends in ERR_CIPHER_STATE and
            // copies nothing.
            cipher.blockLen = c.blockLen;
            std::vector<std::uint8_t> out(BufferBytes, Untouched);
            // RESULT_OK although no round is carried out: the result does not tell a caller that
            // the lengths were refused, only the unchanged block does.
            EXPECT_EQ(blockRounds(&cipher, &key, input.data(), c.blockLen, out.data(), 5), RESULT_OK);
            EXPECT_EQ(toHex(out.data(), c.copied), toHex(input.data(), c.copied));
            EXPECT_EQ(toHex(out.data() + c.copied, BufferBytes - c.copied),
                      toHex(std::vector<std::uint8_t>(BufferBytes - c.copied, Untouched)));
        }
    }
}

}  // namespace
}  // namespace rijndael::test
