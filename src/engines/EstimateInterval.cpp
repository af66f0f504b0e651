/*
 * Hands one call to the engine of the chosen method, passing path, counts and level through
 * unchanged and returning its limits as they come.
 */
#include "engines/EvaluationPath.hpp"

namespace varnel {

IntervalLimits EstimateInterval(EvaluationPath path, IntervalMethod method, const EngineInput& input,
                                Real intervalLevel) {
    switch (method) {
        case IntervalMethod::Bayesian:
            return BayesianInterval(path, input, intervalLevel);
        case IntervalMethod::Classical:
            return ClassicalInterval(path, input, intervalLevel);
        case IntervalMethod::MidP:
            return MidPInterval(path, input, intervalLevel);
    }
    // A value cast from outside the enum would end here, with both limits 0.
    return {};  // not reached: every method is handled above
}

IntervalLimits EstimateInterval(IntervalMethod method, const EngineInput& input, Real intervalLevel) {
    return EstimateInterval(EvaluationPath::Fast, method, input, intervalLevel);
}

}  // namespace varnel
