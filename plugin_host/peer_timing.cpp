/*
 * Builds the words of a timing request from its inputs and turns the words of the answer back into
 * numbers, refusing the whole answer if its count or one of its fields is wrong.
 */
#include "plugin_host/peer_timing.h"

#include "text/escape.h"
#include "text/hex.h"

namespace rijndael::plugin {

std::string timingRequest(std::int32_t keyLen, std::int32_t blockLen,
                          const std::vector<TimingInput>& inputs) {
    std::string request = "timing " + std::to_string(keyLen) + " " + std::to_string(blockLen);
    for (const TimingInput& input : inputs) {
        // hexString is given the vector's size in bytes, while the two lengths before it are in
        // bits: a 128-bit key is 16 bytes and 32 digits.
        request += " " + hexString(input.key.data(), static_cast<int>(input.key.size())) + " " +
                   hexString(input.block.data(), static_cast<int>(input.block.size()));
    }
    return request;
}

bool readTimingAnswer(const std::vector<std::string>& fields, std::size_t count,
                      std::vector<std::uint64_t>& nanoseconds, std::string& fault) {
    nanoseconds.clear();
    if (fields.size() != count) {
        fault = "answered a timing request with " + std::to_string(fields.size()) + " times where " +
                std::to_string(count) + " were due";
        return false;
    }
    for (const std::string& field : fields) {
        // Whole numbers that fit 64 bits.
        if (field.empty() || field.size() > 20 || (field.size() == 20 && field > "18446744073709551615") ||
            field.find_first_not_of("0123456789") != std::string::npos) {
            fault = "answered a timing request with what is no whole number of nanoseconds: \"" +
                    escapedValue(field) + "\"";
            nanoseconds.clear();
            return false;
        }
        // stoull cannot throw here: the field is all digits and at most 2^64 - 1. The text
        // comparison above settles that for 20 digits, since digit strings of equal length sort as
        // their numbers do.
        nanoseconds.push_back(std::stoull(field));
    }
    return true;
}

}  // namespace rijndael::plugin
