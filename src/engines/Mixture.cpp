#include "engines/Mixture.hpp"

#include <cmath>

namespace varnel {
namespace {

// Far beyond any sample: shape parameters reach the library's upper bound long before.
constexpr Real TermCountCeiling = 0x1p62L;

}  // namespace

std::int64_t TiedCaseTerms(Real at) {
    // Ties go to even, as in the library's whole-number test.
    const Real rounded = std::nearbyint(at);
    if (!(rounded >= 0)) {
        return 0;
    }
    if (rounded >= TermCountCeiling) {
        return static_cast<std::int64_t>(TermCountCeiling);
    }
    return static_cast<std::int64_t>(rounded) + 1;
}

}  // namespace varnel
