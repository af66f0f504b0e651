#include "engines/EvaluationPath.hpp"

namespace varnel {

void EstimateInterval(EvaluationPath path, IntervalMethod method, Real& lower, Real& upper, Real n,
                      Real countBelow, Real countAt, Real intervalLevel) {
    switch (method) {
        case IntervalMethod::Bayesian:
            BayesianInterval(path, lower, upper, n, countBelow, countAt, intervalLevel);
            return;
        case IntervalMethod::Classical:
            ClassicalInterval(path, lower, upper, n, countBelow, countAt, intervalLevel);
            return;
        case IntervalMethod::MidP:
            MidPInterval(path, lower, upper, n, countBelow, countAt, intervalLevel);
            return;
    }
}

void EstimateInterval(IntervalMethod method, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                      Real intervalLevel) {
    EstimateInterval(EvaluationPath::Fast, method, lower, upper, n, countBelow, countAt, intervalLevel);
}

IntervalLimits EstimateInterval(IntervalMethod method, const EngineInput& input, Real intervalLevel) {
    IntervalLimits limits;
    EstimateInterval(method, limits.lower, limits.upper, input.n, input.countBelow, input.countAt,
                     intervalLevel);
    return limits;
}

}  // namespace varnel
