/*
 * Checks the text helpers that turn worksheet messages and report notes into output, each against
 * pairs of input and expected result. Messages separate their lines with carriage returns, which
 * one helper folds into a single line and another turns into line feeds. A third makes arbitrary
 * bytes printable, and the notes are split into lines for the report.
 */
#include <gtest/gtest.h>

#include "cli/commands/ReportCommand.hpp"
#include "study/MessageText.hpp"

namespace varnel {
namespace {

// A run of CR and LF of whatever length becomes one "; ", so the blank line before the last
// sentence leaves no empty part. Breaks at either end vanish, while double spaces inside a line
// stay.
TEST(MessageText, OneLineJoinsLineBreakRunsAndDropsEndBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"INPUT ERROR\r(  Raw score:  1x  )\r\rEnter numeric data only.",
         "INPUT ERROR; (  Raw score:  1x  ); Enter numeric data only."},
        {"INPUT ERROR\r(  Raw score:  22.000  )\rThe valid range for HADS raw scores is from  0 to 21  ",
         "INPUT ERROR; (  Raw score:  22.000  ); The valid range for HADS raw scores is from  0 to 21"},
        {"You must specify the individual's gender when scoring the HADS",
         "You must specify the individual's gender when scoring the HADS"},
        {"\r\rleading and trailing\r\r", "leading and trailing"},
        // A quoted CSV entry with line breaks, repeated by the parse message.
        {"INPUT ERROR\r(  Raw score:  1\r\n2\n3  )\r\rEnter numeric data only.",
         "INPUT ERROR; (  Raw score:  1; 2; 3  ); Enter numeric data only."},
    };
    for (const auto& [message, line] : cases) EXPECT_EQ(MessageOneLine(message), line);
}

// Unlike the one-line form, this keeps blank lines: two carriage returns give two line feeds.
TEST(MessageText, LinesTurnEveryCarriageReturnIntoALineFeed) {
    EXPECT_EQ(MessageLines("INPUT ERROR\r(  x  )\r\rEnter"), "INPUT ERROR\n(  x  )\n\nEnter");
}

TEST(MessageText, PrintableTextEscapesEveryByteThatCouldSteerATerminal) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"M\xC3\xBCnchen \xE2\x82\xAC", "M\xC3\xBCnchen \xE2\x82\xAC"},  // UTF-8 text stays
        {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"tab\there\nline\x7F", "tab\\x09here\\x0Aline\\x7F"},
        {"M\xFCnchen", "M\\xFCnchen"},  // Latin-1, no UTF-8
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},                     // a C1 control in UTF-8
        {"\xE2\x82", "\\xE2\\x82"},           // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    // The escaped form labels a failure, so that the raw control bytes are not used as the label.
    for (const auto& [text, shown] : cases) EXPECT_EQ(PrintableText(text), shown) << shown;
}

// CRLF counts as one break. A break at the end opens no further line, but one at the start or a
// doubled one yields an empty line.
TEST(ReportNotes, SplitAtEveryKindOfLineBreak) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo", {"one", "two"}},
        {"one\n\nthree", {"one", "", "three"}},
        {"\nsecond", {"", "second"}},
    };
    for (const auto& [notes, lines] : cases) EXPECT_EQ(SplitNotes(notes), lines) << notes;
}

}  // namespace
}  // namespace varnel
