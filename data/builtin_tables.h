// The project's own table files, compiled into the program from the files in
// data/ at build time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rijndael {

struct EmbeddedFile {
    const unsigned char* bytes;  // null when there is no such file
    std::size_t size;
};

// The table file for key length keyBits in the table set of block length
// blockBits: data/table.<K> for 128-bit blocks, data/block192/table.<K> and
// data/block256/table.<K> for the wide sets. {nullptr, 0} for any other pair.
EmbeddedFile builtinTableFile(std::int32_t blockBits, std::int32_t keyBits);

}  // namespace rijndael
