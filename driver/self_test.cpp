/*
 * Checks a cipher against published key, plaintext and ciphertext triples by encrypting and
 * decrypting each one through the cipher's own interface. checkKnownAnswers walks the triples and
 * stops at the first fault, which the two small helpers detect and put into words in the caller's
 * buffer. The two entry points run the same three examples and differ only in what follows a
 * fault: one ends the run, the other writes a warning and returns.
 */
#include "driver/self_test.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cipher_api/cipher_api.h"
#include "driver/console.h"
#include "text/hex.h"

namespace rijndael {

// FIPS-197, Appendix C.1 to C.3: the key counts 00, 01, 02, ..., the
// plaintext is 00112233445566778899aabbccddeeff.
const KnownAnswer Fips197Examples[3] = {
    {"FIPS-197 C.1 (AES-128)",
     128,
     "000102030405060708090a0b0c0d0e0f",
     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff},
     {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a}},
    {"FIPS-197 C.2 (AES-192)",
     192,
     "000102030405060708090a0b0c0d0e0f1011121314151617",
     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff},
     {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0, 0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91}},
    {"FIPS-197 C.3 (AES-256)",
     256,
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff},
     {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf, 0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89}},
};

namespace {

constexpr std::int32_t BlockBits = 128;
constexpr int BlockBytes = BlockBits / 8;

// True means a fault, with the message already written, so calls can be chained with || and the
// first fault is the one described.
bool resultFault(std::int32_t result, std::int32_t expected, const KnownAnswer& answer, const char* operation,
                 char* message, std::size_t size) {
    if (result == expected) {
        return false;
    }
    std::snprintf(message, size, "%s: %s returned %d", answer.source, operation, result);
    return true;
}

bool blockFault(const std::uint8_t* got, const std::uint8_t* expected, const KnownAnswer& answer,
                const char* operation, char* message, std::size_t size) {
    if (std::memcmp(got, expected, BlockBytes) == 0) {
        return false;
    }
    // 33 characters: two digits for each of the 16 bytes, and the NUL that %s needs.
    char gotText[2 * BlockBytes + 1];
    char expectedText[2 * BlockBytes + 1];
    bytesToHex(gotText, got, BlockBytes);
    bytesToHex(expectedText, expected, BlockBytes);
    std::snprintf(message, size, "%s: %s gives %s, expected %s", answer.source, operation, gotText,
                  expectedText);
    return true;
}

}  // namespace

bool checkKnownAnswers(const CipherImplementation& cipher, const KnownAnswer* answers, int count,
                       char* message, std::size_t messageSize) {
    // The message stays empty on success; a count of zero also succeeds.
    message[0] = '\0';
    for (int n = 0; n < count; ++n) {
        const KnownAnswer& answer = answers[n];
        Instances in(cipher, BlockBits);
        void* const key = in.key();
        void* const instance = in.instance();
        std::uint8_t block[BlockBytes];

        if (resultFault(cipher.makeKey(key, DIR_ENCRYPT, answer.keyLen, answer.keyText), RESULT_OK, answer,
                        "makeKey (encryption)", message, messageSize)) {
            return false;
        }
        if (resultFault(cipher.cipherInit(instance, MODE_ECB, nullptr), RESULT_OK, answer, "cipherInit",
                        message, messageSize)) {
            return false;
        }
        // Success here is the number of bits processed, 128, not RESULT_OK. The block is compared
        // only after that result is right, since a failed call may leave it unset.
        if (resultFault(cipher.blockEncrypt(instance, key, answer.plaintext, BlockBits, block), BlockBits,
                        answer, "blockEncrypt", message, messageSize) ||
            blockFault(block, answer.ciphertext, answer, "encryption", message, messageSize)) {
            return false;
        }

        // The same key object is made over for decryption, its block length set first. cipherInit
        // is not repeated: the instance is still the one set up for ECB above.
        cipher.setKeyBlockLength(key, BlockBits);
        if (resultFault(cipher.makeKey(key, DIR_DECRYPT, answer.keyLen, answer.keyText), RESULT_OK, answer,
                        "makeKey (decryption)", message, messageSize)) {
            return false;
        }
        // The input is the published ciphertext, not the block computed above, so decryption is
        // judged on its own.
        if (resultFault(cipher.blockDecrypt(instance, key, answer.ciphertext, BlockBits, block), BlockBits,
                        answer, "blockDecrypt", message, messageSize) ||
            blockFault(block, answer.plaintext, answer, "decryption", message, messageSize)) {
            return false;
        }
    }
    return true;
}

void runSelfTest(const CipherImplementation& cipher) {
    // Ample for the longest mismatch text: 22 characters of source, 10 of operation, two blocks of
    // 32 digits and 20 of fixed wording make 116.
    char description[256];
    if (checkKnownAnswers(cipher, Fips197Examples, 3, description, sizeof description)) {
        return;
    }
    // The fixed text takes 32 characters and the description at most 255, so with the NUL 288 are
    // enough.
    char message[320];
    std::snprintf(message, sizeof message, "Self-test of the cipher failed: %s", description);
    fatalMessage(message);
}

void warnOnKnownAnswers(const CipherImplementation& cipher) {
    char description[256];
    if (checkKnownAnswers(cipher, Fips197Examples, 3, description, sizeof description)) {
        return;
    }
    const std::string message =
        std::string(ProgramMessagePrefix) + "warning: the cipher fails the known answers: " + description;
    errorLineWrite(message.c_str());
}

}  // namespace rijndael
