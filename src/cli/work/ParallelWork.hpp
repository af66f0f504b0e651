// Runs independent pieces of work on a few threads (oneTBB underneath).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "scoring/IntervalCache.hpp"
#include "study/RowRunner.hpp"

namespace varnel {

// Threads to use when the caller asks for 0: the CPUs this process may use.
unsigned WorkerThreads(unsigned requested);

// How many of `wanted` threads, the calling one among them, can run at once
// here: fewer where the system refuses more (a process limit, an address
// space limit), down to 1.
unsigned StartableThreads(unsigned wanted);

// Runs work with `threads` threads (0: WorkerThreads(0)) at its disposal for
// TBB's algorithms, more than the machine has cores if asked, fewer where no
// more can be started.
void WithThreads(unsigned threads, const std::function<void()>& work);

// Calls work(i) once for every i in [0, count), spread over `threads`
// threads, the calling thread among them. afterEach(done) runs on the
// calling thread after each of its own pieces, with the number of pieces
// finished by all threads so far. The first exception thrown by a piece
// stops the handing out of new indices and is rethrown here once every
// thread has stopped.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& afterEach = {});

// How to run the engine calls: threads (0: WorkerThreads(0)) and where
// to draw a progress bar (nullptr: nowhere).
struct WorkOptions {
    unsigned threads = 0;
    std::ostream* progress = nullptr;
};

// Runs the core's pieces of work with ParallelFor, drawing a progress bar
// headed `label` where work asks for one.
IndexRunner ParallelRunner(const WorkOptions& work, std::string label);

// The core's rows spread over `threads` threads (0: WorkerThreads(0)) by
// oneTBB, in ranges its partitioner picks.
class ParallelRowRunner final : public RowRunner {
public:
    explicit ParallelRowRunner(unsigned threads) : m_threads(threads) {}
    void run(std::size_t count, const RowRange& work) const override;

private:
    unsigned m_threads;
};

}  // namespace varnel
