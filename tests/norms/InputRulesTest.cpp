/*
 * Pins the rules for a number typed into a score field, from the single keystroke to the finished
 * range check. The key filter, the length limit, the parser and the range check are each called on
 * their own with literal input, and the result is compared together with the beep, error flag or
 * warning that goes with it. Warnings are compared whole, down to double spaces and carriage
 * returns, so a change of wording in the rules has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "norms/InputRules.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {
namespace {

// Echoed in the messages exactly as passed in. The range test uses it for every scale, so a HADS
// failure is expected to carry this DASS-21 caption as well.
const std::string Caption = "Raw score on the DASS-21 Stress scale:";

TEST(FilterNumericKey, PassesNumberCharactersAndRejectsTheRest) {
    // Backspace, tab and carriage return have to pass like digits, or the field could not be
    // edited or left by keyboard without a beep.
    for (char key : std::string("0123456789-.\b\t\r")) {
        const KeyFilterResult r = FilterNumericKey(key);
        EXPECT_EQ(r.character, key) << int(key);
        EXPECT_FALSE(r.beep);
        EXPECT_TRUE(r.warning.empty());
    }
    // A comma is turned into a point without a beep. The parser refuses a comma, so "1,5" is
    // readable only if it was typed through this filter.
    const KeyFilterResult comma = FilterNumericKey(',');
    EXPECT_EQ(comma.character, '.');
    EXPECT_FALSE(comma.beep);
    // A refused key comes back as the null character. The line feed is refused although the
    // carriage return passes, and so are the control codes 1 and 22.
    for (char key : {' ', 'a', 'E', '+', '\x01', '\x16', '\n', '\x1b'}) {
        const KeyFilterResult r = FilterNumericKey(key);
        EXPECT_EQ(r.character, '\0') << int(key);
        EXPECT_TRUE(r.beep);
        EXPECT_EQ(r.warning, "INPUT ERROR\r\rEnter numeric data only.");
    }
}

TEST(LimitInputLength, CutsToSixCharactersWithBeepAndWarning) {
    const LengthLimitResult cut = LimitInputLength("1234567");
    EXPECT_EQ(cut.text, "123456");
    EXPECT_TRUE(cut.beep);
    EXPECT_EQ(cut.warning, "Maximum length of input is 6 characters.");
    const LengthLimitResult empty = LimitInputLength("");
    EXPECT_EQ(empty.text, "");
    EXPECT_FALSE(empty.beep);
    EXPECT_TRUE(empty.warning.empty());
}

// A pasted text may hold non-ASCII characters (UTF-8): six characters, never six bytes.
TEST(LimitInputLength, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        const char* cut;
    };
    const Case cases[] = {
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
        {"12345\u00e97", "12345\u00e9"},
        {"1\u20ac3456789", "1\u20ac3456"},
    };
    for (const Case& c : cases) EXPECT_EQ(LimitInputLength(c.text).text, c.cut) << c.text;
}

TEST(ParseFieldNumber, ReadsTheFieldTextOrReportsIt) {
    struct Case {
        const char* text;
        double value;
        bool error;
    };
    // An unfinished entry such as "-" or "." reads as 0 without an error. A minus counts only as
    // the very first character: "- 3" gives -3, while " -5" and "5-" are errors. Errors give the
    // value 0, except that a second point keeps what stands before it, 1.2 for "1.2.3".
    const Case cases[] = {
        {"-", 0, false},         {".", 0, false},    {"-0", 0, false}, {"", 0, false},     {"   ", 0, false},
        {"007", 7, false},       {".5", 0.5, false}, {"5.", 5, false}, {"4 2", 42, false}, {"-5", -5, false},
        {"12.75", 12.75, false}, {"- 3", -3, false},  // spaces are skipped wherever they stand
        {"1.2.3", 1.2, true},  // the second point stops the reading, keeping what was read
        {"1,5", 0, true},        {" -5", 0, true},   {"5-", 0, true},  {"4a", 0, true},    {"abc", 0, true},
    };
    for (const Case& c : cases) {
        const ParsedField parsed = ParseFieldNumber(c.text, Caption);
        EXPECT_DOUBLE_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.inputError, c.error) << '"' << c.text << '"';
        // The message repeats the text as it was typed, not the number read from it.
        const std::string message =
            c.error ? "INPUT ERROR\r(  " + Caption + "  " + c.text + "  )\r\rEnter numeric data only." : "";
        EXPECT_EQ(parsed.warning, message) << '"' << c.text << '"';
    }
}

TEST(ParseFieldNumber, FractionDigitsWeighTenthsHundredthsAndSoOn) {
    // 0.125 and 20.5 are exact in binary, so plain equality also catches a rounding error left
    // from building up the fraction.
    EXPECT_EQ(ParseFieldNumber("0.125", Caption).value, 0.125);
    EXPECT_EQ(ParseFieldNumber("20.5", Caption).value, 20.5);
}

TEST(CheckRawScoreRange, BoundsBelongToTheRangeAndFailuresShowTheValue) {
    // The member shown is the value as the message prints it, with three decimals; it stays empty
    // for rows in range, which expect no warning at all.
    struct Case {
        ScaleKind scale;
        double value;
        bool inRange;
        const char* shown;
        const char* range;
    };
    const char* dass = "The valid range for DASS raw scores is from 0 to 42  ";
    const char* dass21 = "The valid range for DASS-21 raw scores is from 0 to 21  ";
    const char* hads = "The valid range for HADS raw scores is from  0 to 21  ";
    const char* panas = "The valid range for PANAS raw scores is from  10 to 50  ";
    const char* sad = "The valid range for sAD raw scores is from 0 to 21  ";
    // The unrounded value decides: -0.0001 is out of range although it prints as -0.000, and
    // 21.001 fails against 21. Fractions between the bounds, such as 41.5, are accepted.
    const Case cases[] = {
        {ScaleKind::DassFull, 0, true, "", dass},
        {ScaleKind::DassFull, 42, true, "", dass},
        {ScaleKind::DassFull, 41.5, true, "", dass},
        {ScaleKind::DassFull, 42.5, false, "42.500", dass},
        {ScaleKind::DassFull, -5, false, "-5.000", dass},
        {ScaleKind::DassFull, -0.0001, false, "-0.000", dass},  // the sign stays, as printf keeps it
        {ScaleKind::Dass21, 0, true, "", dass21},
        {ScaleKind::Dass21, 21, true, "", dass21},
        {ScaleKind::Dass21, 21.5, false, "21.500", dass21},
        {ScaleKind::Dass21, -0.5, false, "-0.500", dass21},
        {ScaleKind::Hads, 0, true, "", hads},
        {ScaleKind::Hads, 21, true, "", hads},
        {ScaleKind::Hads, 21.0625, false, "21.063", hads},  // rounded half away from zero
        {ScaleKind::Hads, -1, false, "-1.000", hads},
        {ScaleKind::Panas, 10, true, "", panas},
        {ScaleKind::Panas, 50, true, "", panas},
        {ScaleKind::Panas, 9.5, false, "9.500", panas},
        {ScaleKind::Panas, 50.5, false, "50.500", panas},
        {ScaleKind::Panas, 0, false, "0.000", panas},
        {ScaleKind::Panas, -0.0, false, "0.000", panas},  // a lone minus sign reads as zero
        {ScaleKind::Sad, 0, true, "", sad},
        {ScaleKind::Sad, 21, true, "", sad},
        {ScaleKind::Sad, 21.001, false, "21.001", sad},
        {ScaleKind::Sad, -5, false, "-5.000", sad},
    };
    for (const Case& c : cases) {
        const RangeCheck check =
            CheckRawScoreRange(Caption, c.value, DescribeScale(c.scale).subscales[0], '.');
        EXPECT_EQ(check.inRange, c.inRange) << static_cast<int>(c.scale) << " " << c.value;
        const std::string message =
            c.inRange ? "" : "INPUT ERROR\r(  " + Caption + "  " + c.shown + "  )\r" + c.range;
        EXPECT_EQ(check.warning, message) << static_cast<int>(c.scale) << " " << c.value;
    }
}

// The separator changes only the printed score; the bounds in the range text are whole numbers.
TEST(CheckRawScoreRange, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(
        CheckRawScoreRange("Label:", 42.5, DescribeScale(ScaleKind::DassFull).subscales[1], ',').warning,
        "INPUT ERROR\r(  Label:  42,500  )\rThe valid range for DASS raw scores is from 0 to 42  ");
}

}  // namespace
}  // namespace varnel
