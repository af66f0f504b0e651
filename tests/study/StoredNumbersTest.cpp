// Numbers that a statistical file or a data frame stores: scored by their
// values with the entry rules a CSV cell's text meets, and carried through
// as their digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "study/BatchScoring.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// A DASS-21 row's depression cell, the other two blank.
class DepressionCell : public ::testing::Test {
protected:
    // The number goes in the Depression place; the two cells left as constructed count as blank.
    BatchRow scoreNumber(double value) {
        std::vector<StudyCell> cells(3);
        cells[0].isNumber = true;
        cells[0].number = value;
        return scoreRow(cells);
    }
    BatchRow scoreText(const std::string& text) {
        // The same row as scoreNumber builds, but as a CSV line's texts, so that the results of
        // the two ways in can be compared field by field.
        std::vector<std::string> cells{text, "", ""};
        BatchRow row;
        WorksheetEntries entries = m_scorer.newEntries();
        m_scorer.score(cells, entries, row);
        return row;
    }
    BatchRow scoreRow(const std::vector<StudyCell>& cells) {
        BatchRow row;
        WorksheetEntries entries = m_scorer.newEntries();
        m_scorer.score(cells, entries, row);
        return row;
    }
    // The caller passes the value as the message prints it: a number carries three decimals, so
    // 21.5 must be given as "21.500".
    static std::string rangeError(const std::string& shown) {
        return "INPUT ERROR; (  Raw score on the DASS-21 Depression scale:  " + shown +
               "  ); The valid range for DASS-21 raw scores is from 0 to 21";
    }

    static BatchRequest dass21Request() {
        BatchRequest request;
        request.scale = BuiltInScale(ScaleKind::Dass21);
        return request;
    }

    // Columns 0, 1 and 2 hold Depression, Anxiety and Stress in that order, so a bad entry in
    // cells[1] is reported under Anxiety.
    BatchRowScorer m_scorer{BatchColumns{{0, 1, 2}, -1}, dass21Request()};
};

struct ScoredNumber {
    double value;
    const char* csvText;  // the same entry as a CSV cell; nullptr: none a person types
    int raw;              // -1: not scored
    unsigned fractional;
    std::string shown;  // the value in the range message; empty: none
};

TEST_F(DepressionCell, ANumberMeetsTheEntryRulesByItsValue) {
    // 18 leading digits and 283 zeros make the 301 digits of 1e300. The double nearest to 1e300
    // lies a little above it, hence the 5; the digits after the 18th are written as zeros, not as
    // the double's exact expansion.
    const std::string huge = "100000000000000005" + std::string(283, '0') + ".000";
    // The range is checked before the fraction is dropped: 2.9 scores as 2, but 21.5 is refused
    // although cutting it would give 21. Likewise -1e-300 is refused for its sign even though it
    // prints as -0.000, while 1e-300 scores 0 and counts as fractional. A refused number is not
    // counted as fractional.
    const std::vector<ScoredNumber> cases = {
        {0.0001, "0.0001", 0, 1, ""},
        {2.9, "2.9", 2, 1, ""},
        {21, "21", 21, 0, ""},
        {1e-300, nullptr, 0, 1, ""},
        {100000, "100000", -1, 0, "100000.000"},
        {-1, "-1", -1, 0, "-1.000"},
        {21.5, "21.5", -1, 0, "21.500"},
        {-1e-300, nullptr, -1, 0, "-0.000"},
        {1e300, nullptr, -1, 0, huge},
    };
    for (const ScoredNumber& c : cases) {
        const std::string where = "value " + StoredNumberText(c.value);
        const BatchRow row = scoreNumber(c.value);
        EXPECT_EQ(row.error, c.shown.empty() ? "" : rangeError(c.shown)) << where;
        // A cell is filled exactly when the score was accepted; a refused one stays null.
        EXPECT_EQ(row.cells[0] != nullptr, c.raw >= 0) << where;
        if (c.raw >= 0) {
            EXPECT_EQ(row.results[0].rawScore, c.raw) << where;
        }
        EXPECT_EQ(row.fractionalScores, c.fractional) << where;
        // The extreme values stop here, having no typed form to compare with.
        if (c.csvText == nullptr) continue;
        const BatchRow text = scoreText(c.csvText);
        EXPECT_EQ(text.error, row.error) << where;
        // Compared for refused entries too, so both ways must leave the same raw score behind
        // after an error.
        EXPECT_EQ(text.results[0].rawScore, row.results[0].rawScore) << where;
        EXPECT_EQ(text.cells[0], row.cells[0]) << where;
        EXPECT_EQ(text.fractionalScores, row.fractionalScores) << where;
    }
}

TEST_F(DepressionCell, NaNAndTheInfinitiesAreBlank) {
    // Unlike 1e300, which is refused with a range message, these give no message at all: the field
    // is only marked as blank and stays unscored.
    for (const double value : {NaN, Infinity, -Infinity}) {
        const BatchRow row = scoreNumber(value);
        EXPECT_TRUE(row.blankField) << value;
        EXPECT_EQ(row.error, "") << value;
        EXPECT_EQ(row.cells[0], nullptr) << value;
    }
}

// Texts and numbers in one row: each field by its own rule, the messages in
// field order.
TEST_F(DepressionCell, NumbersAndTextsMixInARow) {
    std::vector<StudyCell> cells(3);
    cells[0] = {true, 100000, ""};
    cells[1] = {false, 0, "5?"};
    cells[2] = {true, 3.5, ""};
    // 100000 fails the range and is shown with three decimals, "5?" fails as text and is shown as
    // typed, and 3.5 scores as 3. One refused field does not stop the others, and only the 3.5
    // counts as fractional.
    const BatchRow row = scoreRow(cells);
    EXPECT_EQ(
        row.error,
        rangeError("100000.000") +
            "; INPUT ERROR; (  Raw score on the DASS-21 Anxiety scale:  5?  ); Enter numeric data only.");
    EXPECT_TRUE(row.partlyScored);
    ASSERT_NE(row.cells[2], nullptr);
    EXPECT_EQ(row.results[2].rawScore, 3);
    EXPECT_EQ(row.fractionalScores, 1u);
}

TEST(StoredNumberText, WholeNumbersAsDigitsOthersShortestPlainWithinRange) {
    // From 2^53 on, a double can no longer tell every whole number from its neighbour. One below
    // it is still written digit by digit; 2^53 itself already takes the shortest form with an
    // exponent.
    const double twoTo53 = 9007199254740992.0;
    // The pairs sit on both sides of each switch: 1e-5 is still plain and 1e-6 is not; 1e15 is
    // whole and plain, while 1e15 + 0.5 needs 17 digits and gets an exponent.
    const std::vector<std::pair<double, std::string>> cases = {
        {100000, "100000"},
        {1000000, "1000000"},
        {-100000, "-100000"},
        {0, "0"},
        {-0.0, "0"},
        {12.7, "12.7"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0001, "0.0001"},
        {1e-5, "0.00001"},
        {1e-6, "1e-06"},
        {1e-300, "1e-300"},
        {1e15, "1000000000000000"},
        {1e15 + 0.5, "1.0000000000000005e+15"},
        {twoTo53 - 1, "9007199254740991"},
        {twoTo53, "9.007199254740992e+15"},
        {-twoTo53, "-9.007199254740992e+15"},
        {1e16, "1e+16"},
        {123456789.125, "123456789.125"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {Infinity, "inf"},
        {-Infinity, "-inf"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(StoredNumberText(value), text);
        if (std::isfinite(value)) {
            // The text must read back as the very same double. Negative zero passes although it is
            // written "0", because 0.0 and -0.0 compare equal.
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        }
    }
}

}  // namespace
}  // namespace varnel
