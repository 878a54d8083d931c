// What a response file or request must hold beyond its layout for the test it
// names: a known-answer file (GFSbox, KeySbox, VarKey, VarTxt) the test's
// fixed records, both directions, in their order, the decryption records
// decrypting the encryption records' results; a multi-block file its ten
// records of 1 to 10 blocks in each direction; a Monte Carlo file both
// directions (the check follows each chain for its 100 records).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/cavp/cavp_file.h"

namespace rijndael::cavp {

struct RecordFault {
    std::size_t line = 0;  // the value, record or section line; 0 for the file as a whole
    std::string context;   // "ENCRYPT COUNT = 5", "DECRYPT", or empty for the file
    std::string subject;   // the value's name ("KEY"), or empty
    std::string text;      // names the test: "is 80..., expected c0... (VarKey's fixed records)"
};

// Every fault, in file order, a section left out at the end. Values that
// are no record's (a request's missing results) are not looked at.
std::vector<RecordFault> testRecordFaults(const File& file);

// "CONTEXT: SUBJECT text", as a message after "FILE:LINE: ".
std::string faultText(const RecordFault& fault);

}  // namespace rijndael::cavp
