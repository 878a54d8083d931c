// Writes a response file or request in the published layout: CR LF line ends,
// lower-case hexadecimal, a blank line after the header, after each section
// heading and after every record.
#pragma once

#include <string>

#include "formats/cavp/cavp_file.h"

namespace rijndael::cavp {

// The file's bytes. Every value present is written (so a request is a file
// without result values); IV lines in CBC only.
std::string writeFile(const File& file);

}  // namespace rijndael::cavp
