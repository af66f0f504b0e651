// The engines' mixtures written out from their definitions and evaluated with
// Boost.Math, independently of the library's special functions and of the
// engines' term makers: the reference for limits at any sample size.
//
// A run of terms I_x(a + j, b - j), j = 0..L-1, telescopes. With
// d_i = I_x(a + i, b - i) - I_x(a + i + 1, b - i - 1),
//   sum of the run = L I_x(a, b) - sum over i of (L - 1 - i) d_i,
//   sum of d_i = I_x(a, b) - I_x(a + L - 1, b - L + 1),
//   sum of (a + i) d_i = (a + b - 1) x (I_x(a - 1, b) - I_x(a + L - 2, b - L + 1)),
// so a run of any length costs four incomplete betas. Short runs are summed
// term by term instead, where that is more accurate.
#pragma once

#include <boost/math/special_functions/beta.hpp>

#include <cmath>
#include <cstdint>

#include "engines/IntervalEngines.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/LimitSearch.hpp"

namespace varnel::testing_support {

using Wide = long double;

inline Wide ReferenceBeta(Wide x, Wide a, Wide b) {
    return boost::math::ibeta(a, b, x);
}

// Sum of I_x(a + j, b - j) over j = 0..length-1.
inline Wide ReferenceRun(Wide x, Wide a, Wide b, std::int64_t length) {
    constexpr std::int64_t ShortRun = 16;
    Wide sum = 0;
    // Term by term while short, and while the run's first shape is too small
    // for the identity's I_x(a - 1, b).
    while (length > 0 && (length <= ShortRun || a <= 1)) {
        sum += ReferenceBeta(x, a, b);
        a += 1;
        b -= 1;
        --length;
    }
    if (length == 0) {
        return sum;
    }
    const Wide n = static_cast<Wide>(length);
    const Wide first = ReferenceBeta(x, a, b);
    const Wide differences = first - ReferenceBeta(x, a + n - 1, b - n + 1);
    const Wide shiftedDifferences =
        (a + b - 1) * x * (ReferenceBeta(x, a - 1, b) - ReferenceBeta(x, a + n - 2, b - n + 1));
    return sum + (n * first - ((n - 1 + a) * differences - shiftedDifferences));
}

// P(X >= u) for X binomial with n trials: 1 at u = 0.
inline Wide UpperTail(Wide x, Wide n, Wide u) {
    return u == 0 ? 1 : ReferenceBeta(x, u, n - u + 1);
}

// The mixture of a method at x, averaged over the K + 1 ways of counting the
// tied cases as below.
inline Wide ReferenceMixture(IntervalMethod method, bool upperLimit, const EngineInput& c, Wide x) {
    const Wide n = c.n;
    const Wide b = c.countBelow;
    const auto k = static_cast<std::int64_t>(c.countAt);
    const Wide terms = static_cast<Wide>(k + 1);
    const Wide kReal = static_cast<Wide>(k);
    switch (method) {
        case IntervalMethod::Bayesian:
            // Posteriors under Beta(1/2, 1/2) for b + j cases below.
            return ReferenceRun(x, b + 0.5L, n - b + 0.5L, k + 1) / terms;
        case IntervalMethod::Classical: {
            if (!upperLimit) {
                // P(X >= b + j).
                return (UpperTail(x, n, b) + (k > 0 ? ReferenceRun(x, b + 1, n - b, k) : 0)) / terms;
            }
            // P(X >= b + j + 1); with all cases at or below, Beta(n + 1, 1) instead of 0.
            const bool allAtOrBelow = b + kReal == n;
            const std::int64_t regular = allAtOrBelow ? k : k + 1;
            const Wide last = allAtOrBelow ? std::pow(x, n + 1) : 0;
            return (ReferenceRun(x, b + 1, n - b, regular) + last) / terms;
        }
        case IntervalMethod::MidP: {
            // Mid-p tails (P(X >= u) + P(X >= u + 1)) / 2 for u = b + j: the
            // inner tails count whole, the outer two half; an outer tail of
            // 1 (nothing below) or 0 (everything at or below) takes its inner
            // neighbour's value.
            const Wide first = b == 0 ? UpperTail(x, n, 1) : UpperTail(x, n, b);
            const Wide top = b + kReal;
            const Wide last = top == n ? UpperTail(x, n, n) : UpperTail(x, n, top + 1);
            const Wide inner = k > 0 ? ReferenceRun(x, b + 1, n - b, k) : 0;
            return (inner + (first + last) / 2) / terms;
        }
    }
    return 0;
}

// The classical limits with nothing below (above) and at most 1 / low tied
// cases are 0 (1) by definition: the true tail mixture never reaches the
// target there. Returns -1 where the search decides.
inline Wide ClassicalShortcut(IntervalMethod method, bool upperLimit, const EngineInput& c, Wide level) {
    const IntervalTargets targets = TargetsForLevel(level);
    const bool fewTied = c.countAt + 1 <= 1 / targets.low;
    if (method != IntervalMethod::Classical || !fewTied) {
        return -1;
    }
    if (!upperLimit && c.countBelow == 0) {
        return 0;
    }
    if (upperLimit && c.countBelow + c.countAt == c.n) {
        return 1;
    }
    return -1;
}

// The limit as the engines' search would find it on the reference mixture,
// carried on to `halvings` halvings.
inline Wide ReferenceLimit(IntervalMethod method, bool upperLimit, const EngineInput& c, Wide level,
                           int halvings) {
    if (const Wide end = ClassicalShortcut(method, upperLimit, c, level); end >= 0) {
        return end;
    }
    const IntervalTargets targets = TargetsForLevel(level);
    const Wide target = upperLimit ? targets.high : targets.low;
    Wide lo = 0;
    Wide hi = 1;
    for (int halving = 0; halving < halvings; ++halving) {
        const Wide mid = (lo + hi) / 2;
        if (target >= ReferenceMixture(method, upperLimit, c, mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

// One step of the engines' search at sample size n, the width of its last bracket.
inline Wide SearchStep(Wide n) {
    return std::ldexp(1.0L, -LimitSearchHalvings(n));
}

}  // namespace varnel::testing_support
