// Runs independent pieces of work on a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace varnel {

// Threads to use when the caller asks for 0: the machine's hardware threads.
unsigned WorkerThreads(unsigned requested);

// Calls work(i) once for every i in [0, count), spread over `threads` threads
// (the calling thread among them) that take the next index from a shared
// counter. afterEach(done) runs on the calling thread after each of its own
// pieces, with the number of pieces finished by all threads so far. The
// first exception thrown by a piece stops the handing out of new indices and
// is rethrown here once every thread has stopped.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& afterEach = {});

}  // namespace varnel
