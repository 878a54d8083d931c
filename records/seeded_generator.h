// The generator of the validation files' random inputs. Its output is fixed
// by its seed alone, on every machine and with every standard library (the
// standard distributions are not), so a printed seed reproduces a whole set:
// SplitMix64, whose state advances by a fixed odd constant and whose output
// is that state mixed by two multiply-xorshift rounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rijndael {

class SeededGenerator {
public:
    explicit SeededGenerator(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // count bytes, eight from each output, low byte first.
    void fill(std::uint8_t* bytes, std::size_t count) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (k % 8 == 0) {
                word = next();
            }
            bytes[k] = static_cast<std::uint8_t>(word >> (8 * (k % 8)));
        }
    }

private:
    std::uint64_t state_;
};

}  // namespace rijndael
