// The percentile axis of the profile chart, spaced by the normal quantile as on
// normal probability paper, so that ranks near the ends (97, 99, 99.5, 99.8)
// stay apart.
#pragma once

namespace varnel {

// The axis runs from 0.05 to 99.95 percent; ranks and limits outside it are
// drawn at its ends.
inline constexpr double ProfileAxisLowestPercent = 0.05;
inline constexpr double ProfileAxisHighestPercent = 99.95;

// A place on the axis in axis units (standard normal deviates).
struct ProfileMark {
    double position = 0;
    bool beyond = false;  // the value lies outside the axis and was put at its end
};

// The standard normal quantile of a proportion 0 < p < 1.
double NormalQuantile(double p);

// The place of a percentage on the axis: its ends for values outside it.
ProfileMark ProfileAxisMark(double percent);

}  // namespace varnel
