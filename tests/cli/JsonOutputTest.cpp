// `--format json` of report and table, parsed back and compared with what
// the worksheet and the conversion table compute.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliTestSupport.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/MessageText.hpp"

namespace varnel {
namespace {

using Json = nlohmann::json;
using testing::RunTool;
using testing::WorksheetRun;

// The numbers of one subscale object equal the result; null when blank.
void ExpectNumbers(const Json& object, const SubscaleResult& expected, const std::string& where) {
    // A blank subscale keeps its keys with null values. Because at() throws on an absent key,
    // leaving a key out fails the test as well.
    if (!expected.entered) {
        for (const char* name : {"raw", "count_at", "count_below", "pr", "lower", "upper"})
            EXPECT_TRUE(object.at(name).is_null()) << where << ' ' << name;
        return;
    }
    EXPECT_EQ(object.at("raw").get<int>(), expected.rawScore) << where;
    EXPECT_EQ(object.at("count_at").get<double>(), static_cast<double>(expected.countAt)) << where;
    EXPECT_EQ(object.at("count_below").get<double>(), static_cast<double>(expected.countBelow)) << where;
    // Percentages and limits are compared exactly, without a tolerance. The JSON must therefore
    // carry enough digits to parse back to the same double, and the limits must be scaled from
    // proportion to percentage just as they are here.
    EXPECT_EQ(object.at("pr").get<double>(), expected.prPercent) << where;
    EXPECT_EQ(object.at("lower").get<double>(), expected.lowerProportion * 100) << where;
    EXPECT_EQ(object.at("upper").get<double>(), expected.upperProportion * 100) << where;
}

// Each case says the same thing twice: as command-line arguments, and as the typed values handed
// to the worksheet. The two must be changed together. The scale's name has to stay the second
// argument, because the test reads it from args[1].
struct ReportCase {
    std::vector<std::string> args;
    ScaleKind scale;
    std::optional<PatientGender> gender;
    std::array<std::string, 3> fields;
    IntervalMethod method;
    int level;
    std::vector<std::string> subscales;
};

TEST(JsonOutput, ReportHoldsTheWorksheetsResults) {
    const std::vector<ReportCase> cases = {
        {{"--scale", "dass", "--scores", "12,,20"},
         ScaleKind::DassFull,
         {},
         {"12", "", "20"},
         IntervalMethod::Bayesian,
         95,
         {"depression", "anxiety", "stress", "gpd"}},
        {{"--scale", "hads", "--gender", "m", "--scores", "7,9", "--method", "midp", "--level", "90"},
         ScaleKind::Hads,
         PatientGender::Male,
         {"7", "9", ""},
         IntervalMethod::MidP,
         90,
         {"depression", "anxiety", "gpd"}},
        {{"--scale", "panas", "--scores", "10,50", "--method", "classical"},
         ScaleKind::Panas,
         {},
         {"10", "50", ""},
         IntervalMethod::Classical,
         95,
         {"positive", "negative"}},
    };
    for (const ReportCase& c : cases) {
        std::vector<std::string> args = {"report", "--format", "json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const Json object = Json::parse(run.out);
        EXPECT_EQ(object.at("scale"), c.args[1]);
        EXPECT_EQ(object.at("level").get<int>(), c.level);
        EXPECT_EQ(object.contains("gender"), c.scale == ScaleKind::Hads);
        // Throws if the worksheet returned something other than results, so a case here must hold
        // input that the worksheet accepts.
        const auto results =
            std::get<CaseResults>(WorksheetRun(c.scale, c.gender, c.fields, c.method, c.level));
        const Json& subscales = object.at("subscales");
        ASSERT_EQ(subscales.size(), c.subscales.size()) << c.args[1];
        for (std::size_t i = 0; i < c.subscales.size(); ++i) {
            EXPECT_EQ(subscales[i].at("subscale"), c.subscales[i]);
            // The results have fixed slots with the GPD in slot 3, while the JSON lists just the
            // subscales the scale has. For the HADS the GPD is entry 2 of the JSON but still slot
            // 3 of the results; for the DASS both are 3.
            const std::size_t slot = c.subscales[i] == "gpd" ? 3 : i;
            ExpectNumbers(subscales[i], results[slot], c.args[1] + " " + c.subscales[i]);
        }
    }
}

// With JSON output a rejected entry is reported on standard output inside the object, and standard
// error stays empty. The method appears although none was given, so the default is filled in even
// when scoring fails.
TEST(JsonOutput, RejectedReportHoldsTheMessage) {
    const auto run = RunTool({"report", "--format", "json", "--scale", "dass21", "--scores", "12,1x,"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "");
    const Json object = Json::parse(run.out);
    EXPECT_EQ(object.at("method"), "bayesian");
    EXPECT_EQ(object.at("error"),
              "INPUT ERROR\n(  Raw score on the DASS-21 Anxiety scale:  1x  )\n\nEnter numeric data only.");
    EXPECT_FALSE(object.contains("subscales"));

    // Bytes that are no UTF-8 still give valid JSON.
    const auto bad = RunTool({"report", "--format", "json", "--scale", "sad", "--scores", "1\xFF,2"});
    EXPECT_EQ(bad.code, 2);
    // Checks validity alone, leaving open what stands in for the byte 0xFF in the message.
    EXPECT_TRUE(Json::accept(bad.out)) << bad.out;
}

TEST(JsonOutput, TableHoldsEveryRow) {
    const auto run =
        RunTool({"table", "--format", "json", "--scale", "hads", "--gender", "female", "--level", "90"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json object = Json::parse(run.out);
    EXPECT_EQ(object.at("gender"), "female");
    EXPECT_EQ(object.at("sample_size").get<int>(), 2205);
    // The command line names no method, so the request has to spell out the default, Bayesian, for
    // the two tables to agree.
    const TableRequest request{BuiltInScale(ScaleKind::Hads), GenderGroup(PatientGender::Female),
                               IntervalMethod::Bayesian, 90};
    const std::vector<TableRow> rows = BuildConversionTable(request);
    // Counts rows across all subscales, since BuildConversionTable returns one flat list while the
    // JSON nests rows by subscale. The bound check in the loop stops surplus JSON rows before they
    // index past the end, and the comparison after it catches missing ones.
    std::size_t next = 0;
    for (const Json& subscale : object.at("subscales")) {
        for (const Json& row : subscale.at("rows")) {
            ASSERT_LT(next, rows.size());
            ExpectNumbers(row, rows[next].result, subscale.at("subscale").get<std::string>());
            ++next;
        }
    }
    EXPECT_EQ(next, rows.size());
}

}  // namespace
}  // namespace varnel
