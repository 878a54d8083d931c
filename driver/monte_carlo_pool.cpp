// Monte Carlo sections computed ahead of the writer. Inside a section every
// operation depends on the one before, but sections depend on nothing but
// their start values, so the threads take whole sections, in file order. Each
// finished record is published under the mutex; the writer waits for the
// record it is about to write.
#include <memory>

#include "driver/monte_carlo_pool.h"

namespace rijndael {

MonteCarloPool::MonteCarloPool(std::vector<MonteCarloJob*> jobs, unsigned threads) : jobs_(std::move(jobs)) {
    const std::size_t count = threads < jobs_.size() ? threads : jobs_.size();
    threads_.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        threads_.emplace_back([this] { work(); });
    }
}

MonteCarloPool::~MonteCarloPool() {
    stop();
    // The jthreads join here.
}

void MonteCarloPool::stop() {
    stopping_.store(true);
}

void MonteCarloPool::work() {
    for (;;) {
        const std::size_t next = nextJob_.fetch_add(1);
        if (next >= jobs_.size() || stopping_.load()) {
            return;
        }
        MonteCarloJob& job = *jobs_[next];
        for (int record = 0; record < MonteCarloRecords; ++record) {
            if (stopping_.load()) {
                return;
            }
            computeMonteCarloRecord(job, record);
            const bool failed = job.records[record].failure.call != FailedCall::None;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job.computed = record + 1;
            }
            progress_.notify_all();
            if (failed) {
                break;
            }
        }
    }
}

void MonteCarloPool::waitFor(const MonteCarloJob& job, int record) {
    std::unique_lock<std::mutex> lock(mutex_);
    progress_.wait(lock, [&] { return job.computed > record; });
}

}  // namespace rijndael
