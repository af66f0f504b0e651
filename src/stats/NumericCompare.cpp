// Tolerance comparison and the whole-number test.
#include "stats/NumericHelpers.hpp"

#include <cmath>

namespace varnel {

bool NearlyEqual(Real a, Real b) noexcept {
    return std::fabs(a - b) < NumericTolerance;
}

bool IsWholeNumber(Real x) noexcept {
    if (!(std::fabs(x) < WholeNumberLimit)) {
        return false;  // also rejects NaN
    }
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    return NearlyEqual(std::nearbyint(x), x);
}

}  // namespace varnel
