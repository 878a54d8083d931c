/*
 * Turns a failed call into its fixed word; None and a value outside the enumeration both end in
 * the empty string.
 */
#include "records/record_values.h"

namespace rijndael {

const char* failedCallName(FailedCall call) {
    switch (call) {
        case FailedCall::MakeKey: return "makeKey";
        case FailedCall::CipherInit: return "cipherInit";
        case FailedCall::BlockEncrypt: return "blockEncrypt";
        case FailedCall::BlockDecrypt: return "blockDecrypt";
        case FailedCall::None: break;
    }
    return "";
}

}  // namespace rijndael
