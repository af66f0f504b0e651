/*
 * Checks the small numeric helpers at the edges of their rules: near equality, whole numbers,
 * number formatting and the argument checks. The formatting also matters to the checks, since the
 * message of a failed bound check is the bound as a number text. RaisedMessage turns a raised
 * error, or its absence, into a string, so both outcomes are compared in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RaisedMessage.hpp"
#include "stats/ArgumentChecks.hpp"
#include "stats/NumericHelpers.hpp"

namespace varnel {
namespace {

TEST(NearlyEqual, IsStrictlyWithinTheTolerance) {
    struct Case {
        Real a, b;
        bool expected;
    };
    // The tolerance is 5e-12 and exclusive: a difference of 4.9e-12 passes and 5e-12 does not. NaN
    // is not close to anything.
    const Case cases[] = {
        {1, 1 + 4e-12L, true},
        {1, 1 + 6e-12L, false},
        {0, 5e-12L, false},  // the tolerance itself is not "nearly"
        {0, -4.9e-12L, true},
        {-7, -7, true},
        {0, std::numeric_limits<Real>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearlyEqual(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(IsWholeNumber, AcceptsNearIntegersBelowTheLimit) {
    struct Case {
        Real x;
        bool expected;
    };
    // A number counts as whole if it lies within the same small distance of an integer and its
    // magnitude is below 2147483647. So 3.0000000000049 passes, 3.000000000006 is too far off, and
    // 1e12 is refused for its size although it is an integer.
    const Case cases[] = {
        {3.0000000000049L, true},
        {2.9999999999951L, true},
        {3.000000000006L, false},
        {2.5L, false},
        {0, true},
        {-4, true},
        {2147483646, true},
        {2147483647, false},
        {-2147483647, false},
        {1e12L, false},
        {std::numeric_limits<Real>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWholeNumber(c.x), c.expected) << c.x;
    }
}

TEST(FormatNumber, UsesAtMostTwelveDecimalsWithoutTrailingZeros) {
    struct Case {
        Real x;
        const char* expected;
    };
    // Rounding happens at the twelfth decimal and trailing zeros go afterwards. 5e-13 is half a
    // unit there and rounds up to 0.000000000001, while 4e-13 becomes 0. A carry can run through
    // all the digits, as when 99.9999999999996 becomes 100.
    const Case cases[] = {
        {0, "0"},
        {0.5L, "0.5"},
        {1, "1"},
        {2147483647, "2147483647"},
        {-2147483647, "-2147483647"},
        {-2.5L, "-2.5"},
        {123.456L, "123.456"},
        {0.1234567890125L, "0.123456789013"},  // halves round away from zero
        {0.1234567890124L, "0.123456789012"},
        {0.9999999999996L, "1"},
        {99.9999999999996L, "100"},
        {5e-13L, "0.000000000001"},
        {4e-13L, "0"},
        {-1e-13L, "0"},  // no sign on a value that prints as zero
        {1e-12L, "0.000000000001"},
        {1e20L, "100000000000000000000"},
        {9.9999999999995L, "10"},  // a half carried into a new digit
        {-0.1234567890125L, "-0.123456789013"},
        {-5e-13L, "-0.000000000001"},  // the first significant digit lies past the last place
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.x, '.'), c.expected) << static_cast<double>(c.x);
    }
}

TEST(FormatNumber, UsesTheGivenSeparatorOrThatOfTheCLocale) {
    EXPECT_EQ(FormatNumber(0.25L, ','), "0,25");
    EXPECT_EQ(FormatNumber(7, ','), "7");
    // A C++ program starts in the "C" locale, whose decimal separator is a point; this line relies
    // on no setlocale call having changed it.
    EXPECT_EQ(FormatNumber(0.25L), "0.25");
}

// One call of CheckBound with its outcome; the message is not read when raises is false.
struct BoundCase {
    int id;
    Real v;
    Real bound;
    bool raises;
    const char* message;  // expected message when it raises
};

TEST(CheckBound, RaisesPerTheRelationOfEachIdWithTheBoundAsMessage) {
    const BoundCase cases[] = {
        // lower bounds of parameters 1 to 3: raise when B >= v
        {1301, 1, 0, false, ""},
        {1301, 0, 0, true, "0"},
        {1301, -1, 0, true, "0"},
        {1305, 0, 0, true, "0"},
        {1309, 0.5L, 0.5L, true, "0.5"},
        // below a bound: raise when B > v
        {1302, 0, 0, false, ""},
        {1302, -0.1L, 0, true, "0"},
        {1306, -1, 0, true, "0"},
        {1310, 0.2L, 0.25L, true, "0.25"},
        // upper bounds: raise when B <= v
        {1303, 2147483646, 2147483647, false, ""},
        {1303, 2147483647, 2147483647, true, "2147483647"},
        {1307, 5, 5, true, "5"},
        {1311, 6, 5, true, "5"},
        // above one: raise when B < v
        {1315, 1, 1, false, ""},
        {1315, 1.5L, 1, true, "1"},
        // the bound is shown, not the value
        {1301, 0.25L, 0.5L, true, "0.5"},
    };
    for (const BoundCase& c : cases) {
        const auto check = [&] { return CheckBound(c.id, c.v, c.bound); };
        // RaisedMessage returns this fixed text when nothing is thrown, so a single comparison
        // covers the cases that raise and those that do not.
        const std::string expected = c.raises ? c.message : "(no ArgumentError)";
        EXPECT_EQ(RaisedMessage(check), expected) << "id " << c.id << " v " << c.v << " B " << c.bound;
        if (!c.raises) {
            // RaisedMessage drops the result of the action, so the check is run a second time to
            // see that it returns true.
            EXPECT_TRUE(check());
        }
    }
}

TEST(CheckBound, IdsWithoutABoundRelationNeverRaise) {
    // Each id is tried with the value below, above and equal to the bound, so any of the relations
    // would raise at least once. The ids -1301 and 2301 resemble 1301, which does have a relation,
    // and must not be taken for it.
    for (const int id : {1300, 1304, 1308, 1312, 1313, 1314, 1316, 1363, 0, -1301, 2301}) {
        EXPECT_TRUE(CheckBound(id, 0, 1)) << id;
        EXPECT_TRUE(CheckBound(id, 1, 0)) << id;
        EXPECT_TRUE(CheckBound(id, 1, 1)) << id;
    }
}

TEST(CheckCondition, RaisesWithTheEmptyTextOfItsId) {
    EXPECT_TRUE(CheckCondition(false, 1363));
    // The first argument is the condition for raising, so true means failure.
    EXPECT_EQ(RaisedMessage([] { CheckCondition(true, 1363); }), "");
}

}  // namespace
}  // namespace varnel
