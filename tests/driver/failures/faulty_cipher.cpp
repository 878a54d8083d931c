// Test-only faults in the cipher interface, for the end-to-end runs that show
// how the program meets a cipher that is wrong. The test program
// rijndael-vectors-faulty is linked with blockEncrypt and blockDecrypt wrapped
// (the linker's --wrap, see CMakeLists.txt): every call from the driver comes
// here, runs the real operation and is then spoilt as the environment variable
// RIJNDAEL_TEST_FAULT says:
//   encrypt-192            one bit of every ciphertext under a 192-bit key;
//   decrypt-error          blockDecrypt refuses every call with ERR_CIPHER_STATE;
//   in-place-decrypt-256   one bit of every decryption in place under a 256-bit
//                          key: the start-up check decrypts into a separate
//                          buffer and passes, the variable-key test decrypts in
//                          place and must notice.
// Without the variable the program behaves as the real one.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cipher_api/cipher_api.h"

namespace {

using rijndael::CipherInstance;
using rijndael::KeyInstance;

enum Fault { NONE, ENCRYPT_192, DECRYPT_ERROR, IN_PLACE_DECRYPT_256 };

Fault fault() {
    static const Fault chosen = [] {
        const char* name = std::getenv("RIJNDAEL_TEST_FAULT");
        if (name == nullptr) return NONE;
        if (std::strcmp(name, "encrypt-192") == 0) return ENCRYPT_192;
        if (std::strcmp(name, "decrypt-error") == 0) return DECRYPT_ERROR;
        if (std::strcmp(name, "in-place-decrypt-256") == 0) return IN_PLACE_DECRYPT_256;
        std::abort();  // a misspelt fault would pass for a working cipher
    }();
    return chosen;
}

}  // namespace

// The mangled names of rijndael::blockEncrypt and rijndael::blockDecrypt.
extern "C" {

std::int32_t __real__ZN8rijndael12blockEncryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
    const CipherInstance*, const KeyInstance*, const std::uint8_t*, std::int32_t, std::uint8_t*);
std::int32_t __real__ZN8rijndael12blockDecryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
    const CipherInstance*, const KeyInstance*, const std::uint8_t*, std::int32_t, std::uint8_t*);

std::int32_t __wrap__ZN8rijndael12blockEncryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
    const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
    std::uint8_t* outBuffer) {
    const std::int32_t result = __real__ZN8rijndael12blockEncryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
        cipher, key, input, inputLen, outBuffer);
    if (fault() == ENCRYPT_192 && result >= 128 && key->keyLen == 192) {
        outBuffer[15] ^= 0x01;
    }
    return result;
}

std::int32_t __wrap__ZN8rijndael12blockDecryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
    const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
    std::uint8_t* outBuffer) {
    if (fault() == DECRYPT_ERROR) {
        return rijndael::ERR_CIPHER_STATE;
    }
    const bool inPlace = input == outBuffer;
    const std::int32_t result = __real__ZN8rijndael12blockDecryptEPKNS_14CipherInstanceEPKNS_11KeyInstanceEPKhiPh(
        cipher, key, input, inputLen, outBuffer);
    if (fault() == IN_PLACE_DECRYPT_256 && inPlace && result >= 128 && key->keyLen == 256) {
        outBuffer[15] ^= 0x01;
    }
    return result;
}

}  // extern "C"
