// IncompleteBeta against an independent implementation, over the shapes and
// points the interval engines use.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>

#include <cmath>
#include <iomanip>
#include <vector>

#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

// The members stand in the argument order of IncompleteBeta, which takes x first.
struct Point {
    Real x, a, b;
};

// Builds the points for all 256 pairs of shapes: ten fixed ones, up to thirteen around the mean
// and one at the switch point.
std::vector<Point> ReferenceGrid() {
    const Real shapes[] = {0.5L,   1,      1.5L, 3,       10.5L,   50,      250.5L,  822.5L,
                           885.5L, 886.5L, 1500, 2000.5L, 2928.5L, 2999.5L, 3000.5L, 3001};
    const Real fixedXs[] = {1e-9L, 1e-6L, 1e-3L, 0.05L, 0.25L, 0.5L, 0.75L, 0.95L, 0.999L, 1 - 1e-6L};
    // Large shapes rise from 0 to 1 within a narrow band that most fixed points miss. For 3000.5
    // twice the standard deviation is about 0.0065, so points are also placed by deviations from
    // the mean.
    const Real deviations[] = {-6, -3, -2, -1, -0.5L, -0.1L, 0, 0.1L, 0.5L, 1, 2, 3, 6};
    std::vector<Point> grid;
    for (const Real a : shapes) {
        for (const Real b : shapes) {
            for (const Real x : fixedXs) {
                grid.push_back({x, a, b});
            }
            const Real mean = a / (a + b);
            const Real sd = std::sqrt(mean * b / (a + b) / (a + b + 1));
            for (const Real k : deviations) {
                const Real x = mean + k * sd;
                // Broad shapes push some points out of the interval: for 1 and 1, two deviations
                // below the mean is about -0.08.
                if (x > 0 && x < 1) {
                    grid.push_back({x, a, b});
                }
            }
            // IncompleteBeta changes to its mirrored form at this point.
            grid.push_back({(a + 1) / (a + b + 2), a, b});
        }
    }
    return grid;
}

TEST(IncompleteBetaReference, AgreesWithBoostToOneInABillion) {
    // Errors are not negative, so starting at -1 lets the first point fill the record even when it
    // matches exactly.
    Real worst = -1;
    Point worstPoint{};
    Real worstValue = 0;
    Real worstReference = 0;
    for (const Point& p : ReferenceGrid()) {
        const Real value = IncompleteBeta(p.x, p.a, p.b);
        // Boost takes the shapes first and x last.
        const Real reference = boost::math::ibeta(p.a, p.b, p.x);
        const Real error = std::fabs(value - reference);
        if (!(error <= worst)) {  // NaN counts as worst
            worst = error;
            worstPoint = p;
            worstValue = value;
            worstReference = reference;
        }
    }
    EXPECT_LT(worst, 1e-9L) << std::setprecision(17) << "worst at x = " << static_cast<double>(worstPoint.x)
                            << ", a = " << static_cast<double>(worstPoint.a)
                            << ", b = " << static_cast<double>(worstPoint.b) << ": "
                            << static_cast<double>(worstValue) << " against "
                            << static_cast<double>(worstReference);
}

}  // namespace
}  // namespace varnel
