// The fast path trusts each computed term to lie within its error allowance
// of the exact distribution function. This checks, against an independent
// implementation, that the library's terms stay a hundred times inside it
// over the shapes and points the engines use.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <cmath>

#include "engines/PrunedMixture.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

constexpr Real Margin = 100;

struct Shape {
    Real alpha, beta;
};

TEST(ErrorAllowance, CoversTheLibraryErrorOnEngineTermsWithAHundredfoldMargin) {
    Real worstRatio = 0;
    Real worstX = 0;
    Shape worstShape{};
    for (const Real n : {758.0L, 2928.0L}) {
        for (Real u = 0; u <= n; u += std::floor(n / 40)) {
            // Bayesian, classical lower and upper, and the end shapes.
            const Shape shapes[] = {
                {u + 0.5L, (n - u) + 0.5L}, {u + 1, n - u}, {u + 1, (n - u) + 1}, {1, n}, {n, 1}, {n + 1, 1}};
            for (const Shape& s : shapes) {
                if (!(s.beta > 0)) {
                    continue;
                }
                const Real logNormaliser = BetaLogNormaliser(s.alpha, s.beta);
                const Real mean = s.alpha / (s.alpha + s.beta);
                for (int step = -60; step <= 60; ++step) {
                    const Real x = std::ldexp(std::round(std::ldexp(mean, 12)) + 2 * step + 1, -12);
                    if (!(x > 0 && x < 1)) {
                        continue;
                    }
                    const Real computed = IncompleteBetaWithLogNormaliser(x, s.alpha, s.beta, logNormaliser);
                    const Real exact = boost::math::ibeta(s.alpha, s.beta, x);
                    const Real nearerEnd = std::min(exact, boost::math::ibetac(s.alpha, s.beta, x));
                    const Real allowance =
                        PrunedMixture::RelativeError * nearerEnd + PrunedMixture::AbsoluteError;
                    const Real ratio = std::fabs(computed - exact) / allowance;
                    if (!(ratio <= worstRatio)) {
                        worstRatio = ratio;
                        worstX = x;
                        worstShape = s;
                    }
                }
            }
        }
    }
    EXPECT_LT(worstRatio, 1 / Margin)
        << "at x " << static_cast<double>(worstX) << ", alpha " << static_cast<double>(worstShape.alpha)
        << ", beta " << static_cast<double>(worstShape.beta);
}

}  // namespace
}  // namespace varnel
