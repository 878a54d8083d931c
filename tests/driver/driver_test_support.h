// Helpers shared by the driver tests: files as bytes, lines split at CR LF,
// upper-case hexadecimal as the reports write it, and libcrypto's AES as an
// independent oracle for single 128-bit blocks.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace rijndael::driver_test {

using Bytes = std::vector<std::uint8_t>;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string upperHex(const Bytes& bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0f];
    }
    return text;
}

// Test data only: an even number of valid digits of either case.
inline Bytes fromHex(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        ADD_FAILURE() << "bad hexadecimal digit '" << c << "'";
        return 0;
    };
    Bytes bytes;
    for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
        bytes.push_back(static_cast<std::uint8_t>(value(text[k]) << 4 | value(text[k + 1])));
    }
    return bytes;
}

// The text split at every CR LF; the piece after the last CR LF comes last
// (empty when the text ends with CR LF).
inline std::vector<std::string> splitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
        lines.emplace_back(text.substr(start, end - start));
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// True when every LF is preceded by CR and every CR is followed by LF.
inline bool onlyCrLfLineEnds(std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) return false;
        if (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')) return false;
    }
    return true;
}

// One 128-bit block through libcrypto's AES in ECB mode.
inline Bytes opensslBlock(const Bytes& key, const Bytes& block, bool encrypt) {
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(32);
    int length = 0;
    int finalLength = 0;
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, out.data(), &length, block.data(),
                                     static_cast<int>(block.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, out.data() + length, &finalLength) == 1;
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_TRUE(ok) << "libcrypto refused the block";
    out.resize(static_cast<std::size_t>(length + finalLength));
    return out;
}

}  // namespace rijndael::driver_test
