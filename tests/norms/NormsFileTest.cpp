/*
 * Exercises the reader and writer of a norms file, the JSON text that describes a scale, its
 * groups and their counts of raw scores. Built-in scales go through WriteNormsFile and
 * ReadNormsFile and must come back equal in structure and in text. For refusals, a small valid
 * file is changed by a JSON Patch or a text replacement and read again, and the message of the
 * exception is compared with the expected place and reason. Later tests leave texts out of a file
 * and check what the reader generates in their stead.
 */
#include "norms/NormsFile.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {
namespace {

using Json = nlohmann::ordered_json;

// Two subscales of different ranges, a composite and two groups: every level
// the reader checks, small enough to change one thing at a time. Each
// group's composite scores add up to its subscales' (10 + 17 = 27 for the
// women, 8 + 12 = 20 for the men).
const Json& SmallFile() {
    // Parsed once, on first use, and shared by reference; it is const, so a test has to work on a
    // copy. The composite's lists hold 6 counts because its scores run from 0 + 1 = 1 to 3 + 3 =
    // 6. An ordered_json keeps its members in the order written here, which the text searches
    // further down rely on.
    static const Json File = Json::parse(R"({
      "format": "varnel-norms 1",
      "key": "mood",
      "title": "MOOD",
      "subscales": [
        {"name": "Low", "key": "low", "lowest": 0, "highest": 3},
        {"name": "High", "key": "high", "lowest": 1, "highest": 3}
      ],
      "composite": {"name": "Total", "key": "total"},
      "grouping": {"name": "sex"},
      "groups": [
        {"label": "female", "codes": ["f"], "sampleSize": 10,
         "counts": {"low": [4, 3, 2, 1], "high": [5, 3, 2], "total": [2, 3, 2, 2, 1, 0]}},
        {"label": "male", "codes": ["m"], "sampleSize": 6,
         "counts": {"low": [1, 2, 3, 0], "high": [2, 2, 2], "total": [0, 2, 1, 2, 1, 0]}}
      ]
    })");
    return File;
}

std::string Patched(const char* patch) {
    return SmallFile().patch(Json::parse(patch)).dump();
}

// Turns a refusal into text that can be compared. Only NormsFileError is caught: any other
// exception leaves the function and fails the test, so the reader may not let one of the JSON
// library's own errors through.
std::string RefusalOf(const std::string& text) {
    try {
        // The description read is dropped. The second argument is the name that the messages begin
        // with.
        ReadNormsFile(text, "mine.json");
    } catch (const NormsFileError& error) {
        return error.what();
    }
    // Has no "mine.json: " in front, so a file accepted by mistake matches none of the expected
    // messages.
    return "(read without complaint)";
}

// EXPECT checks carry on after a mismatch, so one run lists all the members that differ. `where`
// goes into the messages because the same lines run for many scales and slots, and a line number
// alone would not tell them apart.
void ExpectSameSlot(const SubscaleDescription& read, const SubscaleDescription& built,
                    const std::string& where) {
    EXPECT_EQ(read.present, built.present) << where;
    EXPECT_EQ(read.name, built.name) << where;
    EXPECT_EQ(read.columnKey, built.columnKey) << where;
    EXPECT_EQ(read.caption, built.caption) << where;
    EXPECT_EQ(read.lowRanksOfConcern, built.lowRanksOfConcern) << where;
    EXPECT_EQ(read.lowestScore, built.lowestScore) << where;
    EXPECT_EQ(read.highestScore, built.highestScore) << where;
    EXPECT_EQ(read.rangeMessage, built.rangeMessage) << where;
}

// The members of norms hold one entry per slot and are compared whole, so a difference in a slot
// the scale does not use counts as well.
void ExpectSameGroup(const NormGroup& read, const NormGroup& built, const std::string& where) {
    EXPECT_EQ(read.label, built.label) << where;
    EXPECT_EQ(read.codes, built.codes) << where;
    EXPECT_EQ(read.sampleName, built.sampleName) << where;
    EXPECT_EQ(read.summaryLines, built.summaryLines) << where;
    EXPECT_EQ(read.norms.sampleSize, built.norms.sampleSize) << where;
    EXPECT_EQ(read.norms.present, built.norms.present) << where;
    EXPECT_EQ(read.norms.lowestScore, built.norms.lowestScore) << where;
    EXPECT_EQ(read.norms.highestScore, built.norms.highestScore) << where;
    EXPECT_EQ(read.norms.frequencies, built.norms.frequencies)
        << where;  // every count, zeros below the lowest too
}

// Every member but builtIn, which a read scale never has.
void ExpectSameScale(const ScaleDescription& read, const ScaleDescription& built) {
    // Taken from the built-in side, so the messages name the right scale even when the key itself
    // was read wrongly.
    const std::string& where = built.key;
    EXPECT_FALSE(read.builtIn) << where;
    EXPECT_EQ(read.key, built.key);
    EXPECT_EQ(read.title, built.title) << where;
    EXPECT_EQ(read.selectorItem, built.selectorItem) << where;
    EXPECT_EQ(read.sampleName, built.sampleName) << where;
    EXPECT_EQ(read.fieldCount, built.fieldCount) << where;
    // Goes over all slots, absent ones included, so that a slot filled by mistake is noticed.
    // Messages count slots from 1, the array from 0.
    for (std::size_t k = 0; k < SlotCount; ++k) {
        ExpectSameSlot(read.subscales.at(k), built.subscales.at(k), where + " slot " + std::to_string(k + 1));
    }
    EXPECT_EQ(read.reportNote, built.reportNote) << where;
    EXPECT_EQ(read.summaryLines, built.summaryLines) << where;
    EXPECT_EQ(read.publishedSampleSize, built.publishedSampleSize) << where;
    EXPECT_EQ(read.citation, built.citation) << where;
    EXPECT_EQ(read.groupingName, built.groupingName) << where;
    // An ASSERT, since the loop below indexes read.groups by the size of built.groups. It leaves
    // this helper only; the calling test goes on with its next line.
    ASSERT_EQ(read.groups.size(), built.groups.size()) << where;
    for (std::size_t g = 0; g < built.groups.size(); ++g) {
        ExpectSameGroup(read.groups[g], built.groups[g], where + " group " + std::to_string(g));
    }
    EXPECT_EQ(read.defaultGroup, built.defaultGroup) << where;
    EXPECT_EQ(read.groupMissingMessage, built.groupMissingMessage) << where;
    EXPECT_EQ(read.unknownGroupMessage, built.unknownGroupMessage) << where;
}

// Takes the scales from the catalogue rather than from a list, so a scale added there is covered
// without a change here.
TEST(NormsFile, EveryBuiltInScaleReadsBackAsWritten) {
    for (const SharedScale& scale : ScaleCatalogue()) {
        const std::string text = WriteNormsFile(*scale);
        ExpectSameScale(ReadNormsFile(text, scale->key + ".json"), *scale);
        // Writing what was read must give the same text again. This catches differences that the
        // comparison of members cannot see, such as another order of members or another way of
        // writing a number.
        EXPECT_EQ(WriteNormsFile(ReadNormsFile(text, "again.json")), text) << scale->key;
    }
}

TEST(NormsFile, WritesEachSlotsCountsOnOneIndentedLine) {
    const std::string text = WriteNormsFile(DescribeScale(ScaleKind::Dass21));
    // The line break and eight spaces in front fix the indentation, and the run of counts after
    // the bracket shows that the list is not broken into one number per line.
    EXPECT_NE(text.find("\n        \"depression\": [948, 473, 337, 251,"), std::string::npos) << text;
    // 34 is the length of the expected text: the opening brace with its line break, the whole
    // format line, and the two spaces that indent the next member. It therefore also fixes format
    // as the first member.
    EXPECT_EQ(text.substr(0, 34), "{\n  \"format\": \"varnel-norms 1\",\n  ");
    EXPECT_EQ(text.back(), '\n');
}

TEST(NormsFile, SmallFileReadsAsItSays) {
    const ScaleDescription scale = ReadNormsFile(SmallFile().dump(), "mine.json");
    // One field for each of the two subscales; neither the composite nor the grouping adds to this
    // number.
    EXPECT_EQ(scale.fieldCount, 2);
    // The file gives the composite no range, so the reader has to add up those of the subscales: 0
    // + 1 = 1 and 3 + 3 = 6.
    EXPECT_EQ(scale.composite().lowestScore, 1);
    EXPECT_EQ(scale.composite().highestScore, 6);
    ASSERT_EQ(scale.groups.size(), 2u);
    // Counts sit at their raw scores, zeros below the lowest.
    EXPECT_EQ(scale.groups[1].norms.frequencies[3], (std::vector<double>{0, 0, 2, 1, 2, 1, 0}));
    // The file has the code "m"; a capital finds the same group, so case is ignored. The result is
    // the group's index, 1 for the second.
    EXPECT_EQ(scale.groupNamed("M"), 1u);
    EXPECT_EQ(scale.groups[1].sampleName, "male");  // "the MOOD normative sample, male"
    // With two subscales the third slot stays empty and the composite still sits in the fourth,
    // index 3, as the counts above show.
    EXPECT_FALSE(scale.slot(SubscaleSlot::Third).present);
}

// One row of the table: how to spoil the valid file and what the reader must then say. Several
// rows give just the start of a long message, enough to fix the place and the rule.
struct BadFile {
    const char* patch;     // a JSON Patch applied to SmallFile()
    const char* expected;  // the start of the message after "mine.json: "
};

// Each row starts again from the valid file. Where a patch breaks two rules, the row also fixes
// which check comes first: with 11 in place of the 4, the low counts add up to 17 instead of 10,
// yet the message must be about the single count above the sample size. Rows on sums keep the
// counts valid: [5, 2, 2, 1] still makes 10 women but scores 0 + 2 + 4 + 3 = 9, which with 4 + 10
// + 3 = 17 gives the 26 that differs from the composite's 27.
constexpr BadFile BadFiles[] = {
    {R"([{"op": "replace", "path": "/groups/1/counts/low/2", "value": -3}])",
     "/groups/1/counts/low/2: a count must be a whole number of 0 or more, not -3"},
    {R"([{"op": "replace", "path": "/groups/0/counts/high/1", "value": 2.5}])",
     "/groups/0/counts/high/1: a count must be a whole number of 0 or more, not 2.5"},
    {R"([{"op": "replace", "path": "/groups/0/counts/high/1", "value": null}])",
     "/groups/0/counts/high/1: a count must be a whole number of 0 or more, not null"},
    {R"([{"op": "replace", "path": "/groups/0/counts/low/0", "value": 11}])",
     "/groups/0/counts/low/0: a count of 11 is more than the group's sample size, 10"},
    {R"([{"op": "remove", "path": "/groups/0/counts/low/3"}])",
     "/groups/0/counts/low: 3 counts; the scores 0 to 3 need 4, one for each score"},
    {R"([{"op": "replace", "path": "/groups/0/counts/low/0", "value": 5}])",
     "/groups/0/counts/low: the counts add up to 11, not to the group's sample size of 10"},
    {R"([{"op": "remove", "path": "/groups/1/counts/total"}])", "/groups/1/counts/total: missing"},
    {R"([{"op": "add", "path": "/groups/0/counts/lwo", "value": [10]}])",
     "/groups/0/counts/lwo: no subscale has this key; the keys are low, high, total"},
    {R"([{"op": "add", "path": "/composite/highest", "value": 7}])",
     "/composite/highest: the composite's highest score is the sum of its subscales' highest scores, 6, not "
     "7"},
    {R"([{"op": "add", "path": "/composite/lowest", "value": 0}])",
     "/composite/lowest: the composite's lowest"},
    {R"([{"op": "replace", "path": "/subscales/0/highest", "value": 1001}])",
     "/subscales/0/highest: a raw score must be a whole number from 0 to 1000, not 1001"},
    {R"([{"op": "replace", "path": "/subscales/1/lowest", "value": 4}])",
     "/subscales/1/lowest: the lowest score, 4, is above the highest, 3"},
    {R"([{"op": "replace", "path": "/groups/1/sampleSize", "value": 0}])",
     "/groups/1/sampleSize: a sample size must be a whole number from 1 to 10,000,000, not 0"},
    {R"([{"op": "replace", "path": "/groups/1/sampleSize", "value": 10000001}])",
     "/groups/1/sampleSize: a sample size must be a whole number from 1 to 10,000,000, not 10000001"},
    {R"([{"op": "add", "path": "/publishedSampleSize", "value": 18446744073709551615}])",
     "/publishedSampleSize: a sample size must be"},
    {R"([{"op": "add", "path": "/subscales/0/lowRankOfConcern", "value": true}])",
     "/subscales/0/lowRankOfConcern: unknown member \"lowRankOfConcern\"; a subscale has name, key, lowest,"},
    {R"([{"op": "add", "path": "/sampleSize", "value": 16}])", "/sampleSize: unknown member"},
    {R"([{"op": "add", "path": "/ti\ntle", "value": 1}])", "/ti?tle: unknown member \"ti\\ntle\""},
    {R"([{"op": "replace", "path": "/groups/0/counts/high/0", "value": true}])",
     "/groups/0/counts/high/0: a count must be a whole number of 0 or more, not true"},
    // Deeper than a slot's list of counts: refused before parsing.
    {R"([{"op": "replace", "path": "/groups/0/counts/high/0", "value": {"a": 1}}])", "line 1, column "},
    // Counts that add up to the sample size but not to the subscales' scores.
    {R"([{"op": "replace", "path": "/groups/1/counts/total", "value": [6, 0, 0, 0, 0, 0]}])",
     "/groups/1/counts/total: the group \"male\"'s composite scores add up to 6 (score times count), its "
     "subscales' to 20; a composite is the sum of its subscales, person by person"},
    {R"([{"op": "replace", "path": "/groups/0/counts/low", "value": [5, 2, 2, 1]},
         {"op": "replace", "path": "/groups/0/counts/high", "value": [4, 5, 1]}])",
     "/groups/0/counts/total: the group \"female\"'s composite scores add up to 27 (score times count), its "
     "subscales' to 26;"},
    {R"([{"op": "add", "path": "/subscales/-", "value": {"name": "A", "key": "a", "lowest": 0, "highest": 1}},
         {"op": "add", "path": "/subscales/-", "value": {"name": "B", "key": "b", "lowest": 0, "highest": 1}}])",
     "/subscales: a scale has 1 to 3 subscales, not 4"},
    {R"([{"op": "replace", "path": "/subscales", "value": []}])",
     "/subscales: a scale has 1 to 3 subscales, not 0"},
    {R"([{"op": "replace", "path": "/subscales/1/key", "value": "LOW"}])",
     "/subscales/1/key: the key \"LOW\" is already used by /subscales/0"},
    {R"([{"op": "replace", "path": "/composite/key", "value": "high"}])",
     "/composite/key: the key \"high\" is already used by /subscales/1"},
    {R"([{"op": "replace", "path": "/key", "value": "my scale"}])",
     "/key: a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter, not \"my scale\""},
    {R"([{"op": "replace", "path": "/groups/1/codes/0", "value": "F"}])",
     "/groups/1/codes/0: \"F\" already names the group \"female\""},
    {R"([{"op": "replace", "path": "/groups/1/label", "value": "Female"}])",
     "/groups/1/label: \"Female\" already names the group \"female\""},
    {R"([{"op": "add", "path": "/groups/1/codes/-", "value": "M"}])",
     "/groups/1/codes/1: this code is listed twice"},
    {R"([{"op": "add", "path": "/grouping/default", "value": "x"}])",
     "/grouping/default: \"x\" names no group"},
    {R"([{"op": "replace", "path": "/grouping/name", "value": "Total"}])",
     "/grouping/name: the grouping's column would be named as the key of /composite"},
    {R"([{"op": "remove", "path": "/groups/1"}])",
     "/grouping: a grouping needs 2 groups or more; there is one"},
    {R"([{"op": "remove", "path": "/grouping"}])",
     "/groups: 2 groups need a \"grouping\" member that says how a case names one"},
    {R"([{"op": "remove", "path": "/groups/1/label"}])", "/groups/1/label: missing"},
    {R"([{"op": "remove", "path": "/subscales/1"}])",
     "/composite: a composite sums two subscales or more; this scale has one"},
    {R"([{"op": "replace", "path": "/subscales/0/name", "value": "Lowest of all the lows, say"}])",
     "/subscales/0/name: \"MOOD Lowest of all the lows, say\" is 32 characters; the report's label column "
     "holds 30"},
    {R"([{"op": "replace", "path": "/composite/name", "value": "Total of the two subscales"}])",
     "/composite/name: \"MOOD Total of the two subscales\" is 31 characters"},
    {R"([{"op": "replace", "path": "/title", "value": "A title too long for any name"}])",
     "/title: a title of 29 characters leaves no room"},
    {R"([{"op": "replace", "path": "/title", "value": "MO\tOD"}])",
     "/title: a text may not hold control characters (tabs, line breaks, ...)"},
    {R"([{"op": "add", "path": "/reportNote", "value": ["fine", "a\u0085b"]}])",
     "/reportNote/1: a text may not hold control characters"},
    {R"([{"op": "replace", "path": "/format", "value": "varnel-norms 2"}])",
     "/format: must be \"varnel-norms 1\", not \"varnel-norms 2\""},
    {R"([{"op": "remove", "path": "/format"}])", "/format: missing"},
    {R"([{"op": "add", "path": "/summary", "value": [" heading",
         "............................................................................................1234567890"]}])",
     "/summary/1: a line of 102 characters; the report's lines hold 101"},
    // The report would have no heading for its summary table.
    {R"([{"op": "add", "path": "/summary", "value": []}])",
     "/summary: no lines; the first is the summary's heading"},
    {R"([{"op": "add", "path": "/groups/0/summary", "value": []}, {"op": "add", "path": "/summary", "value": []}])",
     "/summary: no lines; the first is the summary's heading"},
    {R"([{"op": "add", "path": "/citation", "value": "one line"}])",
     "/citation: a list of lines is a list, not \"one line\""},
    {R"([{"op": "add", "path": "/statistics", "value": {"low": {"mean": 3.5}}}])",
     "/statistics/low/mean: a mean must be a number within the scores 0 to 3, not 3.5"},
    {R"([{"op": "add", "path": "/statistics", "value": {"total": {"highestObserved": 7}}}])",
     "/statistics/total/highestObserved: an observed score must be a whole number within the scores 1 to 6, "
     "not 7"},
    {R"([{"op": "add", "path": "/statistics", "value": {"low": {"alpha": 0.9}}}])",
     "/statistics/low/alpha: unknown member"},
    {R"([{"op": "add", "path": "/statistics", "value": {"lo": {}}}])",
     "/statistics/lo: no subscale has this key"},
};

TEST(NormsFile, RefusesEachFaultNamingItsPlace) {
    for (const BadFile& bad : BadFiles) {
        const std::string message = RefusalOf(Patched(bad.patch));
        // rfind with position 0 can match at the very start only, so this asks whether the message
        // begins with the expected text and never searches the rest.
        EXPECT_EQ(message.rfind("mine.json: " + std::string(bad.expected), 0), 0u)
            << "patch: " << bad.patch << "\nmessage: " << message;
        // A message must stay on one line even when it quotes the file. The row whose member name
        // contains a line break tests this: the path shows '?' and the quoted name the escape.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(NormsFile, RefusesTextThatIsNotJsonWithItsLineAndColumn) {
    // The third line is two spaces, "key" with its quotes in columns 3 to 7, a colon and a space,
    // so the unquoted word begins in column 10.
    const std::string message = RefusalOf("{\n  \"format\": \"varnel-norms 1\",\n  \"key\": mood\n}");
    EXPECT_EQ(message.rfind("mine.json: line 3, column 10: not JSON: syntax error while parsing value", 0),
              0u)
        << message;
    // Empty text has no character to point at, but the refusal still gives a position, the first
    // one.
    EXPECT_EQ(RefusalOf("").rfind("mine.json: line 1, column 1: not JSON: ", 0), 0u);
    // This is valid JSON of the wrong kind, so it is refused by path and not by line and column;
    // "/" stands for the whole document.
    EXPECT_EQ(RefusalOf("[1, 2]"), "mine.json: /: a norms file is an object, not a list");
}

// The text with the value at the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // `text` is taken by value, so the caller's string stays as it was. If `from` does not occur,
    // find() gives npos and replace() throws std::out_of_range, so a search text that no longer
    // fits the file stops the test.
    return text.replace(text.find(from), from.size(), to);
}

// Numbers no double holds stop the parser itself: the refusal still names the place.
TEST(NormsFile, RefusesNumbersBeyondTheRangeOfADouble) {
    // The compact dump has no space after a colon, and the search texts below depend on that. The
    // first group's size is written 10, so the first match for a size of 6 lies in the second
    // group.
    const std::string text = SmallFile().dump();
    EXPECT_EQ(RefusalOf(Replaced(text, "\"sampleSize\":6", "\"sampleSize\":1e400")),
              "mine.json: /groups/1/sampleSize: the number 1e400 is beyond the range of numbers read");
    // A whole number without an exponent can be too large as well: 400 digits fit no 64-bit
    // integer, and read as a double they overflow. The message quotes the first 40 digits and then
    // cuts off, so its length does not grow with the number.
    EXPECT_EQ(RefusalOf(Replaced(text, "[4,3,2,1]", "[" + std::string(400, '7') + ",3,2,1]")),
              "mine.json: /groups/0/counts/low/0: the number " + std::string(40, '7') +
                  "... is beyond the range of numbers read");
    // A key should be a text, but the number's range is what gets reported, because the parser
    // stops before the type of the member is looked at. The number is quoted as the file spells
    // it, capital E and plus sign included.
    EXPECT_EQ(RefusalOf(Replaced(text, "\"key\":\"mood\"", "\"key\":-1E+400")),
              "mine.json: /key: the number -1E+400 is beyond the range of numbers read");
    // A document that is nothing but the number has no member to name, so the path is "/".
    EXPECT_EQ(RefusalOf("-1e999"), "mine.json: /: the number -1e999 is beyond the range of numbers read");
}

// Refused before parsing: the parser would hold many times the text's size.
TEST(NormsFile, RefusesTextTooLargeOrNestedTooDeeply) {
    const std::string text = SmallFile().dump();
    // JSON allows spaces after the document, so the padding changes the size and nothing else.
    // This text is exactly one byte over the limit.
    EXPECT_EQ(RefusalOf(text + std::string(LargestNormsFile + 1 - text.size(), ' ')),
              "mine.json: /: a norms file is at most 64 MiB; this one is larger");
    // A text of exactly the largest size is still read, so the limit itself is allowed.
    EXPECT_NO_THROW(ReadNormsFile(text + std::string(LargestNormsFile - text.size(), ' '), "mine.json"));
    // Below the limit of 64 MiB, which is 67,108,864 bytes, so it is the nesting that is refused
    // here and not the size.
    constexpr std::size_t FiftyMegabytes = 50'000'000;
    const std::string brackets(FiftyMegabytes, '[');
    // The first five brackets use up the levels allowed: the file, the list of groups, a group,
    // its counts and one slot's list. The sixth, in column 6, is the one refused.
    EXPECT_EQ(
        RefusalOf(brackets),
        "mine.json: line 1, column 6: objects and lists nested deeper than the 5 levels of a norms file");
    EXPECT_EQ(RefusalOf("{\n \"a\": [[[{\"b\": [\"[[[[[[\", {}]}]]]}"),
              "mine.json: line 2, column 16: objects and lists nested deeper than the 5 levels of a norms "
              "file");
    // Brackets inside texts, escaped quotes among them, do not count.
    EXPECT_EQ(
        ReadNormsFile(Replaced(text, "\"title\":\"MOOD\"", R"("title":"[[[[[[\"[[[[")"), "mine.json").title,
        "[[[[[[\"[[[[");
}

// The last of two equal members would win silently; the reader says where the second one is.
TEST(NormsFile, RefusesAMemberGivenTwice) {
    std::string text = SmallFile().dump();
    // 14 is the length of the text searched for. Both values are the same, so a repeated member is
    // refused even when the two agree.
    text.replace(text.find("\"sampleSize\":6"), 14, "\"sampleSize\":6,\"sampleSize\":6");
    EXPECT_EQ(RefusalOf(text), "mine.json: /groups/1/sampleSize: this member appears twice");
    // This file also lacks its key, title and other members, yet the repetition is reported: it is
    // noticed before the members are checked one by one.
    EXPECT_EQ(RefusalOf(R"({"format": "varnel-norms 1", "format": "varnel-norms 1"})"),
              "mine.json: /format: this member appears twice");
}

// Counts written as 3.0 by tools that write every number with a point.
TEST(NormsFile, AcceptsWholeNumbersWrittenWithAPoint) {
    std::string text = SmallFile().dump();
    // A whole value is what counts, not the way it is written: 6.0 is taken as 6, while the table
    // above has 2.5 refused.
    text.replace(text.find("\"sampleSize\":6"), 14, "\"sampleSize\":6.0");
    EXPECT_EQ(ReadNormsFile(text, "mine.json").groups[1].norms.sampleSize, 6);
}

TEST(NormsFile, GeneratesTheTextsAFileLeavesOut) {
    // A scale with one subscale and one group may leave out the composite, the grouping and the
    // group's label and codes. The counts 1 + 1 + 1 match the sample size of 3, which also becomes
    // the N of the heading.
    const ScaleDescription scale = ReadNormsFile(R"({
      "format": "varnel-norms 1", "key": "solo", "title": "SOLO",
      "subscales": [{"name": "Worry", "key": "worry", "lowest": 0, "highest": 2}],
      "groups": [{"sampleSize": 3, "counts": {"worry": [1, 1, 1]}}]
    })",
                                                 "solo.json");
    EXPECT_EQ(scale.selectorItem, "SOLO");
    EXPECT_EQ(scale.sampleName, "SOLO");
    EXPECT_EQ(scale.subscales[0].caption, "Raw score on the SOLO Worry scale:");
    // Names the scale but not the subscale, and ends in two spaces that belong to the text.
    EXPECT_EQ(scale.subscales[0].rangeMessage, "The valid range for SOLO raw scores is from 0 to 2  ");
    // The name " SOLO Worry" takes 11 characters and 64 spaces follow, so the range begins after
    // 75 characters. Without statistics the columns before it stay blank, and nothing is written
    // after the range.
    EXPECT_EQ(scale.summaryLines, (std::vector<std::string>{
                                      " Summary statistics for SOLO normative sample (N= 3) :",
                                      " SOLO Worry" + std::string(64, ' ') + "0-2",
                                  }));
    EXPECT_FALSE(scale.composite().present);
    // An empty name is how a scale without a grouping is recognised.
    EXPECT_TRUE(scale.groupingName.empty());
    ASSERT_EQ(scale.groups.size(), 1u);
    EXPECT_TRUE(scale.groups[0].label.empty());
}

// The built-in scale as a file without its literal texts: what the reader
// generates must be what the built-in scale holds.
Json WithoutTexts(ScaleKind kind) {
    // Starts from the writer's own output, so the numbers, keys and names are those of the
    // built-in scale and just the texts have to be generated. The composite's member stays as
    // written.
    Json file = Json::parse(WriteNormsFile(DescribeScale(kind)));
    file.erase("summary");
    // The loop takes each subscale by reference; with a copy, the erasing would not reach the
    // file.
    for (Json& subscale : file["subscales"]) {
        subscale.erase("caption");
        subscale.erase("rangeMessage");
    }
    // Not all scales have a grouping. On a non-const object, operator[] would insert a null member
    // for the missing key, and erase() on that null throws.
    if (file.contains("grouping")) {
        file["grouping"].erase("missingMessage");
        file["grouping"].erase("unknownMessage");
    }
    return file;
}

TEST(NormsFile, GeneratedSummaryLinesUseTheBuiltInColumns) {
    Json file = WithoutTexts(ScaleKind::Dass21);
    // Statistics are listed under the keys of the subscales, the composite's among them. They are
    // needed because the summary was erased and the counts carry no published means or
    // reliabilities in print form.
    file["statistics"] = Json::parse(R"({
      "depression": {"mean": 3.18, "median": 2, "sd": 4.16, "reliability": 0.90},
      "anxiety": {"mean": 2.25, "median": 1, "sd": 3.34, "reliability": 0.84},
      "stress": {"mean": 5.16, "median": 4, "sd": 4.44, "reliability": 0.89},
      "gpd": {"mean": 10.59, "median": 7, "sd": 10.61, "reliability": 0.94}
    })");
    const ScaleDescription& dass21 = DescribeScale(ScaleKind::Dass21);
    EXPECT_EQ(ReadNormsFile(file.dump(), "dass21.json").summaryLines, dass21.summaryLines);

    // The observed range where given, a statistic left out blank in its column, a median of a half.
    file = WithoutTexts(ScaleKind::DassFull);
    // Each kind of line occurs once: the composite with all its statistics, Stress with two of
    // them, and Depression with none.
    file["statistics"] =
        Json::parse(R"({"gpd": {"mean": 18.38, "median": 13, "sd": 18.82, "reliability": 0.97,
                                                 "highestObserved": 121},
                                         "stress": {"median": 8.5, "reliability": 0.93}})");
    // `auto` makes a vector of its own here, so the lines outlive the temporary scale they come
    // from.
    const auto lines = ReadNormsFile(file.dump(), "dass.json").summaryLines;
    // A heading, three subscales, an empty line and the composite make six; the lines are indexed
    // below, hence the ASSERT.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], " Summary statistics for DASS normative sample (N= 1771) :");
    // 16 characters of name and 59 spaces put the range after 75 characters, the same column as
    // for a name of another length.
    EXPECT_EQ(lines[1], " DASS Depression" + std::string(59, ' ') + "0-42");
    EXPECT_EQ(
        lines[3],
        " DASS Stress                                      8.5                      0-42          0.93");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], DescribeScale(ScaleKind::DassFull).summaryLines[5]);
}

TEST(NormsFile, GeneratedGroupMessagesReadAsTheBuiltInOnes) {
    const ScaleDescription& hads = DescribeScale(ScaleKind::Hads);
    // The messages and captions were erased from this text, so those compared below come from the
    // reader and cannot have been copied through.
    const ScaleDescription read = ReadNormsFile(WithoutTexts(ScaleKind::Hads).dump(), "hads.json");
    EXPECT_EQ(read.groupMissingMessage, hads.groupMissingMessage);
    EXPECT_EQ(read.unknownGroupMessage, hads.unknownGroupMessage);
    EXPECT_EQ(read.subscales[0].caption, hads.subscales[0].caption);
    // Heading N: the sum of the groups' sample sizes.
    EXPECT_EQ(read.summaryLines.front(), " Summary statistics for HADS normative sample (N= 3822) :");
}

}  // namespace
}  // namespace varnel
