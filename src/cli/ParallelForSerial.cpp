// The same calls on the calling thread alone, for builds without oneTBB and
// threads (the browser edition). The results are the same: every piece is
// independent and the callers put them in place by index.
#include "cli/ParallelFor.hpp"

namespace varnel {

unsigned WorkerThreads(unsigned /*requested*/) {
    return 1;
}

void WithThreads(unsigned /*threads*/, const std::function<void()>& work) {
    work();
}

void ParallelFor(std::size_t count, unsigned /*threads*/, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& afterEach) {
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        if (afterEach) {
            afterEach(i + 1);
        }
    }
}

}  // namespace varnel
