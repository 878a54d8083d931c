// Reads a response file or request. It refuses what it does not understand
// and says where: a test, mode or key length it does not have (by name: CFB,
// OFB, CTR, XTS and the others are not ECB or CBC), an unknown field or
// section, a value that is not hexadecimal or not of its length, a COUNT out
// of sequence, a record without its key, IV or data. Result lines are read
// when present and may be absent (a request). Differences of layout from the
// published files are notes: LF line ends, upper-case digits, lines of a
// record in another order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cavp/cavp_file.h"

namespace rijndael::cavp {

struct Message {
    std::size_t line = 0;  // from 1; 0 for the file as a whole
    std::string text;      // input bytes in it are escaped
};

struct ReadResult {
    bool ok = false;
    File file;                   // meaningful when ok
    Message error;               // the first error, when not ok
    std::vector<Message> notes;  // at most one of each kind, at its first line
};

ReadResult readFile(std::string_view bytes);

// "NAME:LINE: text", or "NAME: text" for line 0.
std::string located(const std::string& name, const Message& message);

}  // namespace rijndael::cavp
