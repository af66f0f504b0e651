// The engines with a choice of how their mixtures are evaluated. The fast
// path gives bit-identical limits; the plain one evaluates every term through
// the distribution object and serves as the reference in tests and benchmarks.
#pragma once

#include "engines/IntervalEngines.hpp"

namespace varnel {

enum class EvaluationPath { Fast, Plain };

IntervalLimits BayesianInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel);
IntervalLimits ClassicalInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel);
IntervalLimits MidPInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel);

IntervalLimits EstimateInterval(EvaluationPath path, IntervalMethod method, const EngineInput& input,
                                Real intervalLevel);

}  // namespace varnel
