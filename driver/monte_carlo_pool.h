// Threads that compute whole Monte Carlo sections ahead of the writer, the
// first section first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/monte_carlo.h"

namespace rijndael {

// At most `threads` jobs are computed at once. stop() (and the destructor)
// ends the computing at the next record boundary.
class MonteCarloPool {
public:
    MonteCarloPool(std::vector<MonteCarloJob*> jobs, unsigned threads);
    ~MonteCarloPool();
    MonteCarloPool(const MonteCarloPool&) = delete;
    MonteCarloPool& operator=(const MonteCarloPool&) = delete;

    // Waits until `record` of `job` (one of the pool's jobs) is computed.
    void waitFor(const MonteCarloJob& job, int record);
    void stop();

private:
    void work();

    std::vector<MonteCarloJob*> jobs_;
    std::atomic<std::size_t> nextJob_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable progress_;
    std::vector<std::jthread> threads_;
};

}  // namespace rijndael
