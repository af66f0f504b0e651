#include "scoring/ProfileAxis.hpp"

#include <cmath>
#include <numbers>

namespace varnel {
namespace {

double LowerTail(double z) {
    return 0.5 * std::erfc(-z / std::numbers::sqrt2);
}

}  // namespace

// Bisection on the complementary error function: the chart asks for a few dozen
// values, so plain and obviously right beats a rational approximation. The upper
// half mirrors the lower one, which keeps p and 1 - p exactly opposite.
double NormalQuantile(double p) {
    if (p == 0.5) return 0;
    if (p > 0.5) return -NormalQuantile(1 - p);
    double low = -40;
    double high = 0;
    for (int step = 0; step < 200 && high - low > 1e-15; ++step) {
        const double middle = (low + high) / 2;
        (LowerTail(middle) < p ? low : high) = middle;
    }
    return (low + high) / 2;
}

ProfileMark ProfileAxisMark(double percent) {
    if (percent < ProfileAxisLowestPercent) return {NormalQuantile(ProfileAxisLowestPercent / 100), true};
    if (percent > ProfileAxisHighestPercent) return {NormalQuantile(ProfileAxisHighestPercent / 100), true};
    return {NormalQuantile(percent / 100), false};
}

}  // namespace varnel
