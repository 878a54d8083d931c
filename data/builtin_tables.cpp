// The lookup over the table files that the build found in data/ and embedded.
#include "data/builtin_tables.h"

#include "embedded_table_list.h"

namespace rijndael {

EmbeddedFile builtinTableFile(std::int32_t blockBits, std::int32_t keyBits) {
    for (const embedded::EmbeddedTable& table : embedded::EmbeddedTables) {
        if (table.blockBits == blockBits && table.keyBits == keyBits) {
            return *table.file;
        }
    }
    return {nullptr, 0};
}

}  // namespace rijndael
