/*
 * Checks the conversion table from three sides. Rows from BuildConversionTable are compared with
 * worksheet runs of the same raw scores, the table command's text and CSV output is compared with
 * fixed strings and rebuilt rows, and the column values are compared with the CSV cells parsed
 * back. FieldsFor turns a slot and raw score into worksheet input, and Lines splits printed text
 * for the layout test. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "CliTestSupport.hpp"
#include "cli/batch/BatchOutput.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/work/ParallelWork.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/TableFormat.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::WorksheetRun;

// Field texts that give `raw` in the slot (index 0 to 3): the slot's own field
// for a subscale; for the composite, the fields filled up in order.
std::array<std::string, 3> FieldsFor(ScaleKind scale, std::size_t slot, std::int32_t raw) {
    std::array<std::string, 3> texts;
    // Slots 0 to 2 are subscales: only that field is filled, and the others stay empty strings.
    if (slot < 3) {
        texts[slot] = std::to_string(raw);
        return texts;
    }
    const int fields = (scale == ScaleKind::DassFull || scale == ScaleKind::Dass21) ? 3 : 2;
    for (int i = 0; i < fields; ++i) {
        // Fills greedily: each field takes as much as its subscale allows and passes on the rest.
        // A HADS composite of 30 becomes "21" and "9". Once raw is used up the part is 0, so a
        // composite of 5 gives "5" and "0" and leaves no needed field blank.
        const std::int32_t part = std::min(raw, DescribeScale(scale).subscales.at(i).highestScore);
        texts[static_cast<std::size_t>(i)] = std::to_string(part);
        raw -= part;
    }
    return texts;
}

TEST(ConversionTable, RowsEqualSingleCaseScoring) {
    struct Case {
        ScaleKind scale;
        PatientGender gender;
        IntervalMethod method;
        Real level;
    };
    // All three methods and both levels occur, and HADS comes once per gender because its norms
    // depend on it.
    const Case cases[] = {
        {ScaleKind::DassFull, PatientGender::Female, IntervalMethod::Bayesian, 95},
        {ScaleKind::Dass21, PatientGender::Female, IntervalMethod::Classical, 90},
        {ScaleKind::Hads, PatientGender::Male, IntervalMethod::MidP, 95},
        {ScaleKind::Hads, PatientGender::Female, IntervalMethod::Bayesian, 90},
        {ScaleKind::Panas, PatientGender::Female, IntervalMethod::Bayesian, 95},
        {ScaleKind::Sad, PatientGender::Female, IntervalMethod::MidP, 90},
    };
    for (const Case& c : cases) {
        const TableRequest request{BuiltInScale(c.scale), GenderGroup(c.gender), c.method, c.level};
        const ScaleNorms& norms = request.scale->norms(request.group);
        const std::vector<TableRow> rows =
            BuildConversionTable(request, ParallelRunner({2, nullptr}, "Computing intervals"));
        // Runs through the rows across all slots, which fixes their order: slots ascending, then
        // raw scores ascending within a slot.
        std::size_t next = 0;
        for (std::size_t k = 0; k < SlotCount; ++k) {
            // A slot without norms must have no rows, so next stays where it is.
            if (!norms.present[k]) continue;
            // next advances in the loop header, so the continue below cannot put it out of step
            // with raw.
            for (std::int32_t raw = norms.lowestScore[k]; raw <= norms.highestScore[k]; ++raw, ++next) {
                // Stops the test before a table that is too short is read past its end.
                ASSERT_LT(next, rows.size());
                EXPECT_EQ(SlotIndex(rows[next].slot), k);
                EXPECT_EQ(rows[next].result.rawScore, raw);
                // Order and raw score are checked for every row, the figures only for some. Scores
                // 0 to 21 leave 0, 5, 10, 15, 20 and 21; the highest is named separately since it
                // need not divide by 5.
                if (raw % 5 != 0 && raw != norms.highestScore[k]) continue;  // a sample is enough
                const auto worksheet = WorksheetRun(c.scale, c.gender, FieldsFor(c.scale, k, raw),
                                                    request.method, request.intervalLevel);
                testing::ExpectSameResult(rows[next].result, std::get<CaseResults>(worksheet)[k],
                                          "scale " + request.scale->key + " slot " + std::to_string(k + 1) +
                                              " raw " + std::to_string(raw));
            }
        }
        // Catches surplus rows after the last expected one.
        EXPECT_EQ(next, rows.size());
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line ends and adds no empty entry for a final newline, while blank lines
    // inside the text remain as empty strings, which the layout test counts.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TableCommand, TextIsLinedUpInColumns) {
    const auto run = RunTool({"table", "--scale", "hads", "--gender", "f", "--method", "classical"}, "", ',');
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "HADS conversion table, female norms: classical 95% intervals, N = 2205");
    EXPECT_EQ(lines[1], "");
    // Only the first 48 characters, up to the end of the PR column, are compared; the interval
    // columns lie beyond them.
    EXPECT_EQ(lines[2].substr(0, 48), "Subscale    Raw  Count at  Count below        PR");
    // The PR is (0 + 240 / 2) / 2205 = 5.4422 percent, printed with the comma passed to RunTool.
    EXPECT_EQ(lines[3].substr(0, 48), "Depression    0       240            0    5,4422");
    std::size_t rows = 0;
    std::size_t blanks = 0;
    // Starting after the title, its blank line and the header keeps that first blank out of the
    // count.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            ++blanks;
            continue;
        }
        ++rows;
        EXPECT_EQ(lines[i].size(), lines[2].size()) << lines[i];
    }
    // Scores 0 to 21 give 22 rows for each subscale, and 0 to 42 give 43 for the composite.
    EXPECT_EQ(rows, 22u + 22u + 43u);
    EXPECT_EQ(blanks, 2u);  // between the three subscales
}

TEST(TableCommand, CsvHoldsTheTableWithAPoint) {
    // The comma is passed here too, yet the CSV must keep its point. No gender or method is given,
    // so the output must match the female, Bayesian rows built below.
    const auto run = RunTool({"table", "--scale", "panas", "--format", "csv", "--level", "90"}, "", ',');
    ASSERT_EQ(run.code, 0) << run.err;
    const CsvTable csv = ReadCsvTable(run.out);
    EXPECT_EQ(csv.header, (std::vector<std::string>{"subscale", "raw", "count_at", "count_below", "pr",
                                                    "lower", "upper"}));
    const std::vector<TableRow> rows = BuildConversionTable(
        {BuiltInScale(ScaleKind::Panas), GenderGroup(PatientGender::Female), IntervalMethod::Bayesian, 90});
    ASSERT_EQ(csv.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SubscaleResult& r = rows[i].result;
        // Rows 0 to 40 are the positive subscale. The limits are proportions and need the factor
        // 100 to become percentages.
        EXPECT_EQ(csv.rows[i],
                  (std::vector<std::string>{i < 41 ? "positive" : "negative", std::to_string(r.rawScore),
                                            std::to_string(static_cast<int>(r.countAt)),
                                            std::to_string(static_cast<int>(r.countBelow)),
                                            PercentileRankCell(r), PercentCell(r.lowerProportion * 100),
                                            PercentCell(r.upperProportion * 100)}));
    }
    // The loop above formats both sides with the program's own helpers; this literal also pins the
    // formatting itself.
    EXPECT_EQ(csv.rows[0][4], "0.0989");  // 5 / 2 / 2527, in percent
}

// The exact PRs of a norms file's ties keep their four decimals, in the
// table and in batch: 57.5 of 20, 99.05 and 0.45 of 1,000.
TEST(TableCommand, TiesOfANormsFileInTableAndBatch) {
    const std::string norms = std::string(VARNEL_CLI_TEST_DATA) + "/ties.json";
    const auto twenty = RunTool({"table", "--norms", norms, "--group", "twenty", "--format", "csv"});
    ASSERT_EQ(twenty.code, 0) << twenty.err;
    EXPECT_EQ(ReadCsvTable(twenty.out).rows.at(2).at(4), "57.5000");
    // Each input row names its own norms group in the size column, so one batch scores against two
    // samples.
    const auto batch =
        RunTool({"batch", "-", "--norms", norms}, "id,tie,low,size\n1,2,0,twenty\n2,1,0,thousand\n");
    ASSERT_EQ(batch.code, 0) << batch.err;
    const CsvTable scored = ReadCsvTable(batch.out);
    ASSERT_EQ(scored.rows.size(), 2u);
    EXPECT_EQ(scored.header.at(5), "tie_pr");
    EXPECT_EQ(scored.rows[0][5], "57.5000");
    EXPECT_EQ(scored.rows[1][5], "99.0500");
    // From a low score of 0: 4.5 of 1,000.
    EXPECT_EQ(scored.rows[1][9], "0.4500");
}

// What the packages build their data frames of: the numbers of the CSV's
// cells, read back as a correctly rounding parser reads them.
TEST(ConversionTable, ColumnValuesAreTheNumbersTheCsvShows) {
    for (const SharedScale& scale : ScaleCatalogue()) {
        for (std::size_t group = 0; group < scale->groups.size(); ++group) {
            for (const IntervalMethod method :
                 {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
                const TableRequest request{scale, group, method, 95};
                const std::vector<TableRow> rows =
                    BuildConversionTable(request, ParallelRunner({4, nullptr}, "Computing intervals"));
                const TableColumns columns = TableColumnValues(request, rows);
                const CsvTable csv = ReadCsvTable(FormatTableCsv(request, rows));
                ASSERT_EQ(csv.header,
                          std::vector<std::string>(TableColumnNames.begin(), TableColumnNames.end()));
                ASSERT_EQ(columns.raw.size(), csv.rows.size());
                for (std::size_t r = 0; r < csv.rows.size(); ++r) {
                    const std::vector<std::string>& cells = csv.rows[r];
                    const std::string where = scale->key + " row " + std::to_string(r);
                    EXPECT_EQ(columns.subscale[r], cells[0]) << where;
                    EXPECT_EQ(columns.raw[r], std::stoi(cells[1])) << where;
                    EXPECT_EQ(columns.countAt[r], std::stoll(cells[2])) << where;
                    EXPECT_EQ(columns.countBelow[r], std::stoll(cells[3])) << where;
                    for (std::size_t part = 0; part < 3; ++part) {
                        // Compared without tolerance: the column must hold the double nearest to
                        // the printed text. For a cell "0.0989" that is 0.0989 itself, not the
                        // unrounded 0.09893. Cells 4 to 6 are the PR and the two limits.
                        EXPECT_EQ(columns.percent[part][r], std::strtod(cells[4 + part].c_str(), nullptr))
                            << where << " " << cells[4 + part];
                    }
                }
            }
        }
    }
}

TEST(TableCommand, TheHadsNeedsAGender) {
    // A refused request gives exit code 2 and leaves standard output empty, so no partial table
    // reaches a pipe.
    const auto run = RunTool({"table", "--scale", "hads"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "You must specify the individual's gender when scoring the HADS\n");
}

}  // namespace
}  // namespace varnel
