#include "cli/work/ParallelWork.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "cli/work/ProgressBar.hpp"
#include "study/UsableCpus.hpp"

namespace varnel {

namespace {

// A worker's stack: ample for the engines, and a quarter of the usual 8 MiB
// of address space, which counts under a limit such as ulimit -v.
constexpr std::size_t WorkerStackBytes = std::size_t{2} << 20U;

// The address space a worker takes beyond its stack: its share of the blocks
// in flight and of the heap, as bench/ measures it, with room to spare.
constexpr std::size_t WorkerHeapBytes = std::size_t{14} << 20U;

void* WaitForStart(void* gate) {
    while (!static_cast<std::atomic<bool>*>(gate)->load()) std::this_thread::yield();
    return nullptr;
}

}  // namespace

unsigned WorkerThreads(unsigned requested) {
    if (requested > 0) {
        return requested;
    }
    return UsableCpus();
}

unsigned StartableThreads(unsigned wanted) {
    // oneTBB ends the process where it cannot start a worker, so the workers
    // are started here first, all at once, with the stack TBB will give them.
    wanted = std::min(wanted, ThreadsTheAddressSpaceHolds(WorkerStackBytes + WorkerHeapBytes));
    std::atomic<bool> gate{false};
    std::vector<pthread_t> started;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 1;
    pthread_attr_setstacksize(&attributes, WorkerStackBytes);
    try {
        started.reserve(wanted);
        for (unsigned t = 1; t < wanted; ++t) {
            pthread_t thread{};
            if (pthread_create(&thread, &attributes, WaitForStart, &gate) != 0) break;
            started.push_back(thread);
        }
    } catch (const std::bad_alloc&) {
        // As many as were started.
    }
    pthread_attr_destroy(&attributes);
    gate.store(true);
    for (const pthread_t thread : started) pthread_join(thread, nullptr);
    return static_cast<unsigned>(started.size()) + 1;
}

void WithThreads(unsigned threads, const std::function<void()>& work) {
    const unsigned count = StartableThreads(WorkerThreads(threads));
    // Without it, TBB keeps to one thread per core whatever the arena asks.
    const tbb::global_control allowed(tbb::global_control::max_allowed_parallelism, count);
    const tbb::global_control stack(tbb::global_control::thread_stack_size, WorkerStackBytes);
    tbb::task_arena arena(static_cast<int>(count));
    arena.execute(work);
}

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& afterEach) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<std::size_t> done{0};
    WithThreads(threads, [&] {
        // One index a task: the pieces are few and long (engine calls).
        tbb::parallel_for(
            std::size_t{0}, count,
            [&](std::size_t i) {
                // Called from several threads at once, so work must not write to shared data
                // without a lock.
                work(i);
                const std::size_t finished = done.fetch_add(1) + 1;
                // Only the calling thread reports, so afterEach needs no lock. Its counts rise but
                // may skip, such as 3 and then 7, and the last one may be below count.
                if (afterEach && std::this_thread::get_id() == caller) {
                    afterEach(finished);
                }
            },
            tbb::simple_partitioner());
    });
}

void ParallelRowRunner::run(std::size_t count, const RowRange& work) const {
    WithThreads(m_threads, [&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count),
            [&](const tbb::blocked_range<std::size_t>& range) { work(range.begin(), range.end()); });
    });
}

IndexRunner ParallelRunner(const WorkOptions& work, std::string label) {
    return
        [work, label = std::move(label)](std::size_t count, const std::function<void(std::size_t)>& piece) {
            // A new bar for each run, as the runner can be called again with another count.
            std::unique_ptr<ProgressBar> bar;
            if (work.progress != nullptr) bar = std::make_unique<ProgressBar>(*work.progress, label, count);
            ParallelFor(count, WorkerThreads(work.threads), piece, [&bar](std::size_t done) {
                if (bar) bar->update(done);
            });
        };
}

}  // namespace varnel
