// Reads prompts and responses. Refused, at the JSON path of the value: text
// that is not JSON, a member missing or of the wrong type, an algorithm
// other than ACVP-AES-ECB and ACVP-AES-CBC (named: CFB, OFB, CTR, XTS and
// the others are not these), a revision other than 1.0, a test type other
// than AFT and MCT, a direction, key or block length it does not have, a
// value that is not hexadecimal or not of its length, an id given twice, a
// member of a prompt given twice in its object, and any member of a group
// or test it does not know.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/acvp/acvp_vector_set.h"

namespace rijndael::acvp {

// A member whose name its object has had already.
struct Duplicate {
    // Of the member within the vector set, as the check's findings name
    // places, whatever its packaging: "testGroups[0].tests[3].ct", the name escaped.
    std::string path;
    std::string name;  // as written
};

struct ReadResult {
    bool ok = false;
    VectorSet set;
    std::string path;   // where the error is ("testGroups[1].tests[0].key"; "" for the document)
    std::string error;  // input bytes in it are escaped
    // A response's duplicate members, in document order: only the first of
    // each name is read, and the check reports the others. Always empty for
    // a prompt, where a duplicate member is an error (at its object's path:
    // `duplicate member "pt"`): answering either value would be a guess.
    std::vector<Duplicate> duplicates;
};

// Both refuse a UTF-8 byte-order mark before the JSON, by name, and read the
// bytes in one pass: arrays and objects nested deeper than 16 levels end it.
ReadResult readPrompt(std::string_view bytes);
ReadResult readResponse(std::string_view bytes);

// "NAME: PATH: error", or "NAME: error" for the document as a whole.
std::string located(const std::string& name, const ReadResult& result);

}  // namespace rijndael::acvp
