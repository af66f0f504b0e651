// The engines with a choice of how their mixtures are evaluated. The fast
// path gives bit-identical limits; the plain one evaluates every term through
// the distribution object and serves as the reference in tests and benchmarks.
#pragma once

#include "engines/IntervalEngines.hpp"

namespace varnel {

enum class EvaluationPath { Fast, Plain };

void BayesianInterval(EvaluationPath path, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                      Real intervalLevel);
void ClassicalInterval(EvaluationPath path, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                       Real intervalLevel);
void MidPInterval(EvaluationPath path, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                  Real intervalLevel);

void EstimateInterval(EvaluationPath path, IntervalMethod method, Real& lower, Real& upper, Real n,
                      Real countBelow, Real countAt, Real intervalLevel);

}  // namespace varnel
