/*
 * Runs AES through libcrypto's EVP interface with padding off, so output is as long as input. The
 * one-shot path picks a cipher by key size and mode, sets up a fresh context and pushes the whole
 * input through a single update, reporting failure as false. The byte-string functions wrap that
 * path and turn false into an exception. OpensslEcbKey does the same setup once in its constructor
 * and keeps the context for later calls.
 */
#include "tests/support/aes_oracle.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace rijndael::test {

namespace {

// The size is in bytes, so 16 selects AES-128. Any other size gives nullptr, which callers must
// check before using it. The returned objects belong to libcrypto and are not freed here.
const EVP_CIPHER* aesCipher(std::size_t keyBytes, AesMode mode) {
    const bool cbc = mode == AesMode::Cbc;
    switch (keyBytes) {
        case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        default: return nullptr;
    }
}

Bytes process(AesDirection direction, AesMode mode, const Bytes& key, const std::uint8_t* iv,
              const Bytes& input) {
    Bytes output(input.size());
    if (!opensslAes(direction, mode, key.data(), key.size(), iv, input.data(), input.size(), output.data())) {
        throw std::runtime_error("libcrypto refused a key of " + std::to_string(key.size()) + " bytes and " +
                                 std::to_string(input.size()) + " bytes of input");
    }
    return output;
}

}  // namespace

bool opensslAes(AesDirection direction, AesMode mode, const std::uint8_t* key, std::size_t keyBytes,
                const std::uint8_t* iv, const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    const EVP_CIPHER* cipher = aesCipher(keyBytes, mode);
    // With padding off, a trailing partial block would stay buffered in the context and never
    // reach the output.
    if (cipher == nullptr || length % 16 != 0) return false;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    int written = 0;
    // The order matters: padding is switched off after initialisation and before any data. Left
    // on, decryption would hold back the last block, so 32 bytes of input would give `written` =
    // 16 and fail the final comparison. Empty input skips the update and succeeds with 0 == 0,
    // once the key has been accepted.
    return ctx != nullptr &&
           EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, mode == AesMode::Cbc ? iv : nullptr,
                             direction == AesDirection::Encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           (length == 0 ||
            EVP_CipherUpdate(ctx.get(), output, &written, input, static_cast<int>(length)) == 1) &&
           static_cast<std::size_t>(written) == length;
}

Bytes opensslEcb(AesDirection direction, const Bytes& key, const Bytes& input) {
    return process(direction, AesMode::Ecb, key, nullptr, input);
}

Bytes opensslCbc(AesDirection direction, const Bytes& key, const Bytes& iv, const Bytes& input) {
    // Checked here because only a bare pointer goes further, and libcrypto would read 16 bytes
    // from it whatever the vector holds.
    if (iv.size() != 16) throw std::runtime_error("a CBC IV of " + std::to_string(iv.size()) + " bytes");
    return process(direction, AesMode::Cbc, key, iv.data(), input);
}

// Defined here so that the header needs no OpenSSL include.
struct OpensslEcbKey::Context {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx{EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free};
};

OpensslEcbKey::OpensslEcbKey(AesDirection direction, const std::uint8_t* key, std::size_t keyBytes)
    : context_(std::make_unique<Context>()) {
    const EVP_CIPHER* cipher = aesCipher(keyBytes, AesMode::Ecb);
    // If this throws, the destructor does not run, but the already constructed `context_` still
    // frees the libcrypto context.
    if (cipher == nullptr || context_->ctx == nullptr ||
        EVP_CipherInit_ex(context_->ctx.get(), cipher, nullptr, key, nullptr,
                          direction == AesDirection::Encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context_->ctx.get(), 0) != 1) {
        throw std::runtime_error("libcrypto refused a key of " + std::to_string(keyBytes) + " bytes");
    }
}

// Defaulted here, where Context is complete; unique_ptr cannot delete it in the header, where it
// is only declared.
OpensslEcbKey::~OpensslEcbKey() = default;

// ECB carries nothing from block to block and no partial block is accepted, so calls on the same
// context are independent of each other.
void OpensslEcbKey::process(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    int written = 0;
    if (length % 16 != 0 ||
        EVP_CipherUpdate(context_->ctx.get(), output, &written, input, static_cast<int>(length)) != 1 ||
        static_cast<std::size_t>(written) != length) {
        throw std::runtime_error("libcrypto refused " + std::to_string(length) + " bytes");
    }
}

}  // namespace rijndael::test
