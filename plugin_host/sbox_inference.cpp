/*
 * Names a suspect S-box entry by set logic on records that are already judged. The key and
 * plaintext of an encryption record are rebuilt from the request, the entries they make the cipher
 * read are collected, and the record joins the differing or the agreeing side by its flag in
 * recordDiffers. A search over both sides then yields one entry or a negative number. Kinds other
 * than the variable-key, variable-text and table records add nothing.
 */
#include "plugin_host/sbox_inference.h"

#include <cstdio>
#include <cstring>

#include "plugin_host/diagnosis/sbox_reads.h"
#include "records/known_answer_records.h"
#include "records/report_set.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

// The key and plaintext of encryption record `index` (from 1) of a
// known-answer section; false for a record that decrypts, or another kind.
bool encryptionInputs(const SectionRequest& request, int index, std::uint8_t* key, std::uint8_t* pt) {
    // Both are cleared first because a variable-key record sets no plaintext and a variable-text
    // record sets no key.
    std::memset(key, 0, 32);
    std::memset(pt, 0, MaxBlockBytes);
    char keyText[MaxHexText] = {};
    switch (ReportFiles[request.file].kind) {
        case ReportKind::VariableKey: variableKeyText(keyText, request.keyLen, index); break;
        case ReportKind::VariableText:
            variableTextPlaintext(pt, request.blockLen, index);
            return true;  // key 0
        case ReportKind::Tables:
            // Table records count from 1, encryptions first; a decryption or an index past the
            // request's table is refused.
            if (index > TableEncryptionRecords || index > request.tableRecords) return false;
            std::memcpy(keyText, request.table[index - 1].keyText, sizeof keyText);
            std::memcpy(pt, request.table[index - 1].in, MaxBlockBytes);
            break;
        default: return false;
    }
    // Four bits to a hex digit: a 192-bit key is 48 characters.
    return decodeHex(std::string_view(keyText, static_cast<std::size_t>(request.keyLen / 4)), key);
}

}  // namespace

std::vector<std::string> withoutRoundStatesLines(const SectionRequest& request, const SectionResult& result) {
    std::vector<std::string> lines{
        "a diagnosis of the components needs round states, which the plug-in does not give"};
    std::vector<diagnosis::SboxReads> differing;
    std::vector<diagnosis::SboxReads> agreeing;
    for (std::size_t k = 0; k < result.recordDiffers.size(); ++k) {
        std::uint8_t key[32];
        std::uint8_t pt[MaxBlockBytes];
        if (!encryptionInputs(request, static_cast<int>(k) + 1, key, pt)) continue;
        (result.recordDiffers[k] ? differing : agreeing)
            .push_back(diagnosis::sboxEntriesRead(request.keyLen, request.blockLen, key, pt));
    }
    const int entry = diagnosis::onlyExplainingEntry(differing, agreeing);
    // A negative entry leaves the first line as the whole answer.
    if (entry >= 0) {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "S-box entry 0x%02x is the only one read by every differing encryption record and by no "
            "agreeing one",
            entry);
        lines.emplace_back(text);
    }
    return lines;
}

}  // namespace rijndael::plugin
