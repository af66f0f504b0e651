// The profile of one computed case: every percentile rank with its interval on
// one percentile axis. Only the numbers and texts; the windows paint them.
#pragma once

#include <string>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/PercentileRank.hpp"
#include "scoring/ProfileAxis.hpp"

namespace varnel {

// What a profile needs of one computed case.
struct ScoredCase {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::size_t group = 0;  // the normative group: for the HADS, the gender
    IntervalMethod method = IntervalMethod::Bayesian;
    double intervalLevel = 95;  // percent
    CaseResults results;        // slot 1 at index 0; slot 4 is the composite
};

// One subscale or the composite. The texts are the report's numbers; the marks
// are places on the axis.
struct ProfileRow {
    std::string name;      // "Depression", "GPD"
    bool entered = false;  // false: listed as not entered, without marks or numbers
    std::string rawScore;
    std::string pr;
    std::string lower;  // percent
    std::string upper;  // percent
    ProfileMark prMark;
    ProfileMark lowerMark;
    ProfileMark upperMark;
};

struct ProfileTick {
    std::string label;  // "0.1", "50", "99.9"
    double position = 0;
};

struct ProfileChart {
    std::string scaleName;        // "DASS-21"
    std::string caption;          // the scale, the norms, the method and the level
    std::string intervalHeading;  // "95% interval"
    double axisMin = 0;           // axis units of the axis ends
    double axisMax = 0;
    std::vector<ProfileTick> ticks;  // left to right
    std::vector<ProfileRow> rows;    // report order: the scale's subscales, then the composite
};

// The column headings before the interval's: the row name, the raw score, the PR.
inline constexpr const char* ProfileNameHeading = "Scale";
inline constexpr const char* ProfileRawScoreHeading = "Raw";
inline constexpr const char* ProfilePrHeading = "PR";
inline constexpr const char* ProfileNotEntered = "not entered";

ProfileChart MakeProfileChart(const ScoredCase& scoredCase, char decimalSeparator);

}  // namespace varnel
