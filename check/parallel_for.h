// Runs f(0) .. f(count - 1) on up to `jobs` threads, the calling thread among
// them; each index is taken by exactly one thread. Returns when all are done.
// When no thread can be started the calling thread does all the work.
#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace rijndael::check {

template <class F>
void parallelFor(std::size_t count, unsigned jobs, F&& f) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= count) {
                return;
            }
            f(k);
        }
    };
    std::vector<std::jthread> helpers;
    const std::size_t threads = jobs < count ? jobs : count;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: the ones running take the rest
        }
    }
    work();
}

}  // namespace rijndael::check
