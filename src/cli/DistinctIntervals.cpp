#include "cli/DistinctIntervals.hpp"

#include <memory>

#include "cli/ParallelFor.hpp"
#include "cli/ProgressBar.hpp"

namespace varnel {

DistinctIntervals::DistinctIntervals(IntervalMethod method, Real intervalLevel)
    : method_(method), level_(intervalLevel) {}

std::size_t DistinctIntervals::Add(const EngineInput& input) {
    const auto [found, added] =
        indexOf_.try_emplace(std::make_tuple(input.n, input.countBelow, input.countAt), inputs_.size());
    if (added) {
        inputs_.push_back(input);
    }
    return found->second;
}

void DistinctIntervals::ComputeAll(const WorkOptions& options) {
    const std::size_t first = limits_.size();
    const std::size_t count = inputs_.size() - first;
    limits_.resize(inputs_.size());
    std::unique_ptr<ProgressBar> bar;
    if (options.progress != nullptr) {
        bar = std::make_unique<ProgressBar>(*options.progress, "Computing intervals", count);
    }
    ParallelFor(
        count, WorkerThreads(options.threads),
        [this, first](std::size_t i) {
            const EngineInput& in = inputs_[first + i];
            IntervalLimits& out = limits_[first + i];
            EstimateInterval(method_, out.lower, out.upper, in.n, in.countBelow, in.countAt, level_);
        },
        [&bar](std::size_t done) {
            if (bar) {
                bar->Update(done);
            }
        });
}

}  // namespace varnel
