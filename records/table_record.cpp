#include "records/known_answer_records.h"

namespace rijndael {

// A fresh key instance holds an empty text, so an empty keyText (a NUL first)
// fails in makeKey instead of running with a key stored before.
TableRecordValues tableRecord(std::int32_t keyLen, std::int32_t blockLen, bool encrypting,
                              const char* keyText, const std::uint8_t* in) {
    TableRecordValues values;
    KeyInstance key{};
    key.blockLen = blockLen;
    values.made = makeKey(&key, encrypting ? DIR_ENCRYPT : DIR_DECRYPT, keyLen, keyText);
    if (values.made != RESULT_OK) {
        return values;
    }
    CipherInstance cipher{};
    cipher.blockLen = blockLen;
    cipherInit(&cipher, MODE_ECB, nullptr);
    if (encrypting) {
        blockEncrypt(&cipher, &key, in, blockLen, values.out);
    } else {
        blockDecrypt(&cipher, &key, in, blockLen, values.out);
    }
    return values;
}

}  // namespace rijndael
