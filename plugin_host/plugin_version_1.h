// The descriptor and tables of version 1 of <rijndael-vectors/plugin.h>, as
// plug-ins built against it lay them out: no sizes, no optional fields. Read
// by plugin_descriptor.cpp alone; never changed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rijndael::plugin::version1 {

struct CipherInterface {
    std::size_t key_size;
    std::size_t key_alignment;
    std::size_t cipher_size;
    std::size_t cipher_alignment;
    void (*set_key_block_length)(void* key, std::int32_t block_bits);
    void (*set_cipher_block_length)(void* cipher, std::int32_t block_bits);
    std::int32_t (*make_key)(void* key, std::uint8_t direction, std::int32_t key_bits,
                             const char* key_material);
    std::int32_t (*cipher_init)(void* cipher, std::uint8_t mode, const char* iv);
    std::int32_t (*block_encrypt)(const void* cipher, const void* key, const std::uint8_t* input,
                                  std::int32_t input_bits, std::uint8_t* output);
    std::int32_t (*block_decrypt)(const void* cipher, const void* key, const std::uint8_t* input,
                                  std::int32_t input_bits, std::uint8_t* output);
    std::int32_t (*block_rounds)(const void* cipher, const void* key, const std::uint8_t* input,
                                 std::int32_t input_bits, std::uint8_t* output, std::int32_t rounds);
};

struct BlockFunction {
    std::size_t context_size;
    std::size_t context_alignment;
    int (*set_key)(void* context, const std::uint8_t* key, std::int32_t key_bits, std::int32_t block_bits);
    void (*encrypt_block)(const void* context, const std::uint8_t* in, std::uint8_t* out);
    void (*decrypt_block)(const void* context, const std::uint8_t* in, std::uint8_t* out);
    void (*encrypt_rounds)(const void* context, const std::uint8_t* in, std::uint8_t* out,
                           std::int32_t rounds);
    void (*decrypt_rounds)(const void* context, const std::uint8_t* in, std::uint8_t* out,
                           std::int32_t rounds);
};

struct Descriptor {
    std::uint32_t version;
    std::uint32_t kind;
    const char* name;
    std::uint32_t pairs;
    const CipherInterface* cipher_interface;
    const BlockFunction* block_function;
};

}  // namespace rijndael::plugin::version1
