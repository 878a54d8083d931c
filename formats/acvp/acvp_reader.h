// Reads prompts and responses. Refused, at the JSON path of the value: text
// that is not JSON, a member missing or of the wrong type, an algorithm
// other than ACVP-AES-ECB and ACVP-AES-CBC (named: CFB, OFB, CTR, XTS and
// the others are not these), a revision other than 1.0, a test type other
// than AFT and MCT, a direction, key or block length it does not have, a
// value that is not hexadecimal or not of its length, an id given twice, and
// any member of a group or test it does not know.
#pragma once

#include <string>
#include <string_view>

#include "formats/acvp/acvp_vector_set.h"

namespace rijndael::acvp {

struct ReadResult {
    bool ok = false;
    VectorSet set;
    std::string path;   // where the error is ("testGroups[1].tests[0].key"; "" for the document)
    std::string error;  // input bytes in it are escaped
};

ReadResult readPrompt(std::string_view bytes);
ReadResult readResponse(std::string_view bytes);

// "NAME: PATH: error", or "NAME: error" for the document as a whole.
std::string located(const std::string& name, const ReadResult& result);

}  // namespace rijndael::acvp
