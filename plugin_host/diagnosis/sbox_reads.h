// Which S-box entries the standard cipher reads for one encryption, in its
// rounds and in its key expansion: without round states, the one entry read
// by every record that differs and by none that agrees is the only single
// entry that explains them.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace rijndael::diagnosis {

using SboxReads = std::bitset<256>;

// The entries read to encrypt `in` (blockLen / 8 bytes) under `key`
// (keyLen / 8 bytes).
SboxReads sboxEntriesRead(std::int32_t keyLen, std::int32_t blockLen, const std::uint8_t* key,
                          const std::uint8_t* in);

// The entry read by every differing record and by no agreeing one, when
// exactly one is; -1 otherwise (also when no record differs).
int onlyExplainingEntry(const std::vector<SboxReads>& differing, const std::vector<SboxReads>& agreeing);

}  // namespace rijndael::diagnosis
