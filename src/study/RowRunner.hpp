// Spreads a study's rows over the cores a front end has. The core runs no
// threads of its own: varnel-score hands in its oneTBB runner, the Python
// package a pool of threads; the R package and everything else run the rows
// in order on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace varnel {

// The work of the rows [begin, end).
using RowRange = std::function<void(std::size_t begin, std::size_t end)>;

class RowRunner {
public:
    virtual ~RowRunner() = default;

    // Calls work on ranges that together cover [0, count) once, in any order
    // and possibly at the same time, and returns when all have returned. The
    // first exception a range throws is rethrown here, once no range runs.
    virtual void run(std::size_t count, const RowRange& work) const = 0;
};

// Every row on the calling thread, as one range.
class SerialRowRunner final : public RowRunner {
public:
    void run(std::size_t count, const RowRange& work) const override;
};

}  // namespace varnel
