/*
 * Runs one validation record through a cipher's call interface and stops at the first step that
 * cannot give the expected result. The sizes of key, IV and input are tested here, each just
 * before the call that would take the value, so a failure names that call even though it was not
 * made. The key must be set up and the instance initialised before the block call, which uses
 * both. One overload does the work; the other hands it the built-in cipher.
 */
#include "records/validation_compute.h"

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael {

namespace {

// Upper-case text of at most `limit` bytes; a longer value is cut, and the
// cipher interface then meets a text of the wrong length.
void textOf(char* text, const std::vector<std::uint8_t>& bytes, int limit) {
    const int count = static_cast<int>(bytes.size()) < limit ? static_cast<int>(bytes.size()) : limit;
    bytesToHex(text, bytes.data(), count);
}

}  // namespace

CallFailure computeValidationCase(const CipherImplementation& cipher, const ValidationSuite& suite,
                                  std::uint8_t direction, const ValidationCase& c,
                                  std::vector<std::uint8_t>& output) {
    // Sized before the first check, so the block call can write each block in place; after an
    // early failure it holds zeros.
    output.assign(c.input.size(), 0);
    if (c.key.size() != static_cast<std::size_t>(suite.keyLen / 8)) {
        return {FailedCall::MakeKey, ERR_KEY_MATERIAL};
    }
    char keyText[MaxHexText];
    textOf(keyText, c.key, MaxKeyBytes);
    Instances in(cipher, suite.blockLen);
    const std::int32_t made = cipher.makeKey(in.key(), direction, suite.keyLen, keyText);
    if (made != RESULT_OK) {
        return {FailedCall::MakeKey, made};
    }

    std::int32_t initResult = 0;
    if (suite.mode == ChainingMode::Cbc) {
        if (c.iv.size() != static_cast<std::size_t>(suite.blockLen / 8)) {
            return {FailedCall::CipherInit, ERR_CIPHER_INSTANCE};
        }
        char ivText[MaxHexText];
        textOf(ivText, c.iv, MaxBlockBytes);
        initResult = cipher.cipherInit(in.instance(), MODE_CBC, ivText);
    } else {
        initResult = cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    }
    if (initResult != RESULT_OK) {
        return {FailedCall::CipherInit, initResult};
    }

    const bool encrypting = direction == DIR_ENCRYPT;
    const std::size_t blockBytes = static_cast<std::size_t>(suite.blockLen / 8);
    // The zero test must come before the remainder, which would divide by it. With 128-bit blocks,
    // 32 bytes pass and 40 fail, as 8 are left over; the 0 reported is the count of bits
    // processed.
    if (c.input.empty() || blockBytes == 0 || c.input.size() % blockBytes != 0) {
        return {encrypting ? FailedCall::BlockEncrypt : FailedCall::BlockDecrypt, 0};
    }
    const std::int32_t bits = static_cast<std::int32_t>(c.input.size() * 8);
    const std::int32_t done =
        encrypting ? cipher.blockEncrypt(in.instance(), in.key(), c.input.data(), bits, output.data())
                   : cipher.blockDecrypt(in.instance(), in.key(), c.input.data(), bits, output.data());
    if (done != bits) {
        return {encrypting ? FailedCall::BlockEncrypt : FailedCall::BlockDecrypt, done};
    }
    return {};
}

CallFailure computeValidationCase(const ValidationSuite& suite, std::uint8_t direction,
                                  const ValidationCase& c, std::vector<std::uint8_t>& output) {
    return computeValidationCase(builtinCipher(), suite, direction, c, output);
}

}  // namespace rijndael
