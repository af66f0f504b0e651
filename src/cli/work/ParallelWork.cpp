#include "cli/work/ParallelWork.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "cli/work/ProgressBar.hpp"

namespace varnel {

unsigned WorkerThreads(unsigned requested) {
    if (requested > 0) {
        return requested;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void WithThreads(unsigned threads, const std::function<void()>& work) {
    const unsigned count = WorkerThreads(threads);
    // Without it, TBB keeps to one thread per core whatever the arena asks.
    const tbb::global_control allowed(tbb::global_control::max_allowed_parallelism, count);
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
                work(i);
                const std::size_t finished = done.fetch_add(1) + 1;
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
            std::unique_ptr<ProgressBar> bar;
            if (work.progress != nullptr) bar = std::make_unique<ProgressBar>(*work.progress, label, count);
            ParallelFor(count, WorkerThreads(work.threads), piece, [&bar](std::size_t done) {
                if (bar) bar->update(done);
            });
        };
}

}  // namespace varnel
