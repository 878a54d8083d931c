#include "records/known_answer_records.h"

namespace rijndael {

// A fresh key instance holds an empty text, so an empty keyText (a NUL first)
// fails in makeKey instead of running with a key stored before.
TableRecordValues tableRecord(const CipherImplementation& cipher, std::int32_t keyLen, std::int32_t blockLen,
                              bool encrypting, const char* keyText, const std::uint8_t* in) {
    TableRecordValues values;
    Instances instances(cipher, blockLen);
    values.made = cipher.makeKey(instances.key(), encrypting ? DIR_ENCRYPT : DIR_DECRYPT, keyLen, keyText);
    if (values.made != RESULT_OK) {
        return values;
    }
    cipher.cipherInit(instances.instance(), MODE_ECB, nullptr);
    if (encrypting) {
        cipher.blockEncrypt(instances.instance(), instances.key(), in, blockLen, values.out);
    } else {
        cipher.blockDecrypt(instances.instance(), instances.key(), in, blockLen, values.out);
    }
    return values;
}

}  // namespace rijndael
