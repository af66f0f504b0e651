#include "cli/ParallelFor.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace varnel {

namespace {

class SharedWork {
public:
    SharedWork(std::size_t count, const std::function<void(std::size_t)>& work) : count_(count), work_(work) {}

    // Takes pieces until none is left; returns false when the pool stops.
    bool RunNext() {
        const std::size_t index = next_.fetch_add(1);
        if (index >= count_ || failed_.load()) {
            return false;
        }
        try {
            work_(index);
        } catch (...) {
            Fail(std::current_exception());
            return false;
        }
        done_.fetch_add(1);
        return true;
    }

    std::size_t Done() const { return done_.load(); }

    void RethrowFailure() {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    void Fail(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = failure;
        }
        failed_.store(true);
    }

    const std::size_t count_;
    const std::function<void(std::size_t)>& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr failure_;
};

}  // namespace

unsigned WorkerThreads(unsigned requested) {
    if (requested > 0) {
        return requested;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& afterEach) {
    SharedWork shared(count, work);
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(count, 1)) - 1;
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.emplace_back([&shared] {
            while (shared.RunNext()) {
            }
        });
    }
    while (shared.RunNext()) {
        if (afterEach) {
            afterEach(shared.Done());
        }
    }
    pool.clear();  // joins
    shared.RethrowFailure();
}

}  // namespace varnel
