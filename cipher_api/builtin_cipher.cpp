// The project's own cipher as an implementation that records/ runs on.
#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"

namespace rijndael {

namespace {

using Builtin = TypedImplementation<KeyInstance, CipherInstance, makeKey, cipherInit, blockEncrypt,
                                    blockDecrypt, blockRounds>;

constexpr CipherImplementation BuiltinCipher = Builtin::describe("the built-in cipher", AllPairs);

}  // namespace

const CipherImplementation& builtinCipher() {
    return BuiltinCipher;
}

}  // namespace rijndael
