/*
 * Hands out indices to helper threads and the calling thread through one atomic counter. Each
 * thread loops on SharedWork::runNext until the indices run out or a piece has failed. ParallelFor
 * then joins the helpers and rethrows the first failure.
 */
#include "cli/ParallelFor.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace varnel {

namespace {

// Joins its threads however the scope is left, as std::jthread would; not
// every standard library this code is built with has std::jthread.
class JoiningThreads {
public:
    JoiningThreads() = default;
    JoiningThreads(const JoiningThreads&) = delete;
    JoiningThreads& operator=(const JoiningThreads&) = delete;
    ~JoiningThreads() { joinAll(); }

    template <typename Body>
    void start(Body body) {
        m_threads.emplace_back(std::move(body));
    }

    void joinAll() {
        for (std::thread& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    std::vector<std::thread> m_threads;
};

// Keeps a reference to the work function, which must outlive every thread that calls runNext.
class SharedWork {
public:
    SharedWork(std::size_t count, const std::function<void(std::size_t)>& work)
        : m_count(count), m_work(work) {}

    // Takes pieces until none is left; returns false when the pool stops.
    bool runNext() {
        // The atomic increment gives each index to one thread only; after a failure the index
        // taken is dropped.
        const std::size_t index = m_next.fetch_add(1);
        if (index >= m_count || m_failed.load()) {
            return false;
        }
        try {
            m_work(index);
        } catch (...) {
            fail(std::current_exception());
            return false;
        }
        m_done.fetch_add(1);
        return true;
    }

    std::size_t done() const { return m_done.load(); }

    // Reads m_failure without the lock, so it may be called only after the helpers are joined.
    void rethrowFailure() {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

private:
    void fail(std::exception_ptr failure) {
        const std::lock_guard lock(m_mutex);
        // Later failures are dropped; the first one stored is rethrown.
        if (!m_failure) {
            m_failure = failure;
        }
        m_failed.store(true);
    }

    const std::size_t m_count;
    const std::function<void(std::size_t)>& m_work;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::exception_ptr m_failure;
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
    // The caller counts as one thread: 3 pieces on 8 threads start 2 helpers. Both lower bounds of
    // 1 keep the subtraction from wrapping when threads or count is 0.
    const std::size_t helpers =
        std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(count, 1)) - 1;
    // Declared after shared so that it is destroyed first: if afterEach throws, the helpers are
    // joined while shared still exists.
    JoiningThreads pool;
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.start([&shared] {
            while (shared.runNext()) {
            }
        });
    }
    while (shared.runNext()) {
        if (afterEach) {
            afterEach(shared.done());
        }
    }
    pool.joinAll();
    shared.rethrowFailure();
}

}  // namespace varnel
