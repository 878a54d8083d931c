// The clock of the timing method: the processor's time-stamp counter where
// there is one (x86-64), fenced so that the calls between two readings are
// all that is counted; elsewhere the monotonic clock in nanoseconds.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#else
#include <time.h>
#endif

namespace rijndael::leaks {

#if defined(__x86_64__)
inline constexpr const char* CounterUnit = "cycles";
inline std::uint64_t counterNow() {
    _mm_lfence();
    const std::uint64_t t = __rdtsc();
    _mm_lfence();
    return t;
}
#else
inline constexpr const char* CounterUnit = "ns";
inline std::uint64_t counterNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}
#endif

}  // namespace rijndael::leaks
