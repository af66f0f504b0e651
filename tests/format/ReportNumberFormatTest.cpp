#include <gtest/gtest.h>

#include "format/ReportNumberFormat.hpp"

namespace varnel {
namespace {

TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheDecimalExpansion) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {12.5, 1, 0, "13"},     // printf: 12
        {0.125, 1, 2, "0.13"},  // printf: 0.12
        {2.675, 1, 2, "2.67"},  // 2.67499999999999982 is below the tie
        {0.5, 1, 0, "1"},
        {0.49, 1, 0, "0"},
        {99.95, 1, 1, "100.0"},  // carry into a new digit
        {9.96, 1, 1, "10.0"},
        {0.04, 1, 0, "0"},  // far below the rounding position
        {0, 1, 0, "0"},
        {0, 3, 3, "0.000"},
        {-5, 3, 3, "-5.000"},
        {-2.5, 1, 0, "-3"},
        {-0.0001, 3, 3, "0.000"},  // no minus sign on a zero
        {1e20, 1, 0, "100000000000000000000"},
        {123456.789, 1, 2, "123456.79"},
        {-0.5, 1, 0, "-1"},              // printf: -0
        {9.5, 1, 0, "10"},               // a tie carried into a new digit
        {7.99951171875, 1, 3, "8.000"},  // carried through the nines
        {9.9995, 1, 3, "9.999"},         // 9.99949999999999939: the double's digits decide
        {0.0096, 1, 2, "0.01"},          // the first significant digit lies past the last place
        {-0.0096, 1, 2, "-0.01"},
        {0.1, 1, 20, "0.10000000000000000600"},  // 18 significant digits, then zeros
        {-0.0, 1, 17, "0.00000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals, '.'), c.text) << c.value;
}

TEST(FormatFixed, RightAlignsAndWidensInsteadOfCutting) {
    EXPECT_EQ(FormatFixed(65.1045, 8, 0, '.'), "      65");
    EXPECT_EQ(FormatFixed(98.4, 6, 1, '.'), "  98.4");
    EXPECT_EQ(FormatFixed(100, 4, 1, '.'), "100.0");
    EXPECT_EQ(FormatFixed(42.5, 3, 3, ','), "42,500");
}

TEST(FormatFraction, RoundsHalfAwayFromZeroOnTheExactFraction) {
    struct Case {
        Fraction value;
        int width, decimals;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {{5, 2}, 1, 0, '.', "3"},        // a tie
        {{1, 8}, 1, 2, '.', "0.13"},     // a tie past the last place
        {{2499, 1000}, 1, 0, '.', "2"},  // just below one
        {{1, 3}, 1, 4, '.', "0.3333"},
        {{2, 3}, 1, 4, '.', "0.6667"},
        {{1, 200}, 1, 4, '.', "0.0050"},   // leading zeros kept
        {{1999, 20}, 1, 1, '.', "100.0"},  // 99.95 carries into a new digit
        {{0, 7}, 3, 3, '.', "0.000"},
        {{1'000'000'000, 10'000'000}, 1, 4, '.', "100.0000"},  // the largest a percentile rank needs
        {{115, 2}, 8, 1, ',', "    57,5"},                     // right-aligned, with the separator
        {{1150, 2}, 3, 0, '.', "575"},                         // widened, not cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFraction(c.value, c.width, c.decimals, c.separator), c.text)
            << c.value.numerator << "/" << c.value.denominator;
    }
}

TEST(FormatInteger, RightAligned) {
    EXPECT_EQ(FormatInteger(5, 6), "     5");
    EXPECT_EQ(FormatInteger(-12, 6), "   -12");
    EXPECT_EQ(FormatInteger(1234567, 6), "1234567");
}

}  // namespace
}  // namespace varnel
