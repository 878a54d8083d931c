/*
 * Turns a File back into bytes, with the header lines first and then the sections and records in
 * the order they are held. Lengths and completeness are not checked here; whatever the File holds
 * is written.
 */
#include "formats/cavp/cavp_writer.h"

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael::cavp {

namespace {

const char* const LineEnd = "\r\n";

// An absent value leaves no line at all, rather than an empty one that the reader would refuse.
// This is how a request comes out without results.
void valueLine(std::string& out, const char* name, const Value& value) {
    if (!value.present()) {
        return;
    }
    out += name;
    out += " = ";
    out += lowerHexString(value.bytes.data(), static_cast<int>(value.bytes.size()));
    out += LineEnd;
}

}  // namespace

std::string writeFile(const File& file) {
    std::string out;
    for (const std::string& line : file.header) {
        out += line + LineEnd;
    }
    out += LineEnd;
    for (const Section& section : file.sections) {
        const bool encrypting = section.direction == DIR_ENCRYPT;
        out += encrypting ? "[ENCRYPT]" : "[DECRYPT]";
        out += LineEnd;
        out += LineEnd;
        for (const Record& record : section.records) {
            out += "COUNT = " + std::to_string(record.count) + LineEnd;
            valueLine(out, "KEY", record.key);
            if (file.suite.mode == ChainingMode::Cbc) {
                valueLine(out, "IV", record.iv);
            }
            if (encrypting) {
                valueLine(out, "PLAINTEXT", record.plaintext);
                valueLine(out, "CIPHERTEXT", record.ciphertext);
            } else {
                valueLine(out, "CIPHERTEXT", record.ciphertext);
                valueLine(out, "PLAINTEXT", record.plaintext);
            }
            // The reader needs this blank line: a COUNT line while a record is still open is an
            // error.
            out += LineEnd;
        }
    }
    return out;
}

}  // namespace rijndael::cavp
