// Value labels, missing codes and the file's own description on the way
// between SPSS and Stata, checked with the files haven and PSPP write and
// read. Each test skips, saying why, where its program is not installed.
#include <gtest/gtest.h>
#include <readstat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.hpp"
#include "StatClientSupport.hpp"
#include "cli/batch/SavSegmentNames.hpp"

namespace varnel {
namespace {

using testing::HavenInstalled;
using testing::PsppInstalled;
using testing::Ran;
using testing::RunPspp;
using testing::RunR;
using testing::RunTool;
using testing::ScratchFolder;

// Stata's tagged missing values become SPSS user-missing codes that the
// column does not use (-9 is taken, so .a is -8), each with its label, and
// haven finds every other column as it was.
TEST(StatLabels, TaggedMissingValuesBecomeLabelledSpssCodes) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31, 32, 33), negative = c(20, 21, 22, 23))
d$q <- labelled(c(1, -9, tagged_na("a"), tagged_na("b")),
                c(Yes = 1, "Not answered" = tagged_na("a"), Refused = tagged_na("b"), Other = tagged_na("c")))
d$plain <- c(tagged_na("z"), 2, 3, 4)
d$note <- c("a", "bb", "ccc", "dddd")
write_dta(d, "study.dta")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    const auto run =
        RunTool({"batch", folder.file("study.dta"), "--scale", "panas", "-o", folder.file("scored.sav")});
    ASSERT_EQ(run.code, 0) << run.err;
    const Ran r = RunR(folder, R"(
s <- read_sav("scored.sav", user_na = TRUE)
cat(format(unclass(s$q)), "|", format(attr(s$q, "na_values")), "\n")
labels <- attr(s$q, "labels")
cat(paste(names(labels), labels, sep = "=", collapse = ","), "\n")
cat(format(unclass(s$plain)), "|", format(attr(s$plain, "na_values")), "\n")
d <- read_dta("study.dta")
for (name in c("positive", "negative", "note")) {
  a <- zap_formats(d[[name]]); b <- zap_formats(s[[name]])
  attr(b, "display_width") <- NULL
  stopifnot(identical(a, b))
}
)");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output,
              " 1 -9 -8 -7 | -8 -7 -6 \n"
              "Yes=1,Not answered=-8,Refused=-7,Other=-6 \n"
              "-9  2  3  4 | -9 \n");
}

// SAS's special missing values .A to .Z are Stata's tags: .A and .Z become
// the first two free codes.
TEST(StatLabels, SasSpecialMissingValuesBecomeSpssCodes) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31, 32), negative = c(20, 21, 22), q = c(1, tagged_na("A"), tagged_na("Z")))
write_xpt(d, "study.xpt")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    const auto run =
        RunTool({"batch", folder.file("study.xpt"), "--scale", "panas", "-o", folder.file("scored.sav")});
    ASSERT_EQ(run.code, 0) << run.err;
    const Ran r = RunR(folder, R"(
s <- read_sav("scored.sav", user_na = TRUE)
cat(format(unclass(s$q)), "|", format(attr(s$q, "na_values")), "\n")
)");
    EXPECT_EQ(r.output, " 1 -9 -8 | -9 -8 \n");
}

// SPSS keeps three discrete missing codes: a column with four tags is
// refused by name, and nothing is written.
TEST(StatLabels, AColumnWithMoreTagsThanSpssHoldsIsRefused) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31, 32, 33), negative = c(20, 21, 22, 23))
d$q <- c(tagged_na("a"), tagged_na("b"), tagged_na("c"), tagged_na("d"))
write_dta(d, "study.dta")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    const auto run =
        RunTool({"batch", folder.file("study.dta"), "--scale", "panas", "-o", folder.file("scored.sav")});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("column \"q\": 4 tagged missing values (.a, .b, .c, .d)"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("scored.sav")));
}

// Stata labels whole numbers in its long's range only: any other label is
// refused, naming the column and the value.
TEST(StatLabels, LabelsStataCannotHoldAreRefusedByColumnAndValue) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    struct Case {
        std::string labels;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"c(Two = 2, 'Two and a half' = 2.5)",
         "column \"x\": its value label \"Two and a half\" is on 2.5, and Stata labels only whole numbers"},
        {"c(One = 1, 'Ten billion' = 1e10)",
         "column \"x\": its value label \"Ten billion\" is on 10000000000"},
        {"c(Low = -2147483648)", "column \"x\": its value label \"Low\" is on -2147483648"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const Ran made = RunR(folder,
                              "d <- data.frame(positive = c(30, 31), negative = c(20, 21))\n"
                              "d$x <- labelled_spss(c(2, 1), " +
                                  c.labels + ")\nwrite_sav(d, 'study.sav')\n");
        ASSERT_EQ(made.code, 0) << made.output;
        const auto run =
            RunTool({"batch", folder.file("study.sav"), "--scale", "panas", "-o", folder.file("scored.dta")});
        EXPECT_EQ(run.code, 2) << c.labels;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    }
}

// A text column's value labels and user-missing values have no place in
// Stata: they are left out with one warning each, and the column's text,
// like every other column, arrives unchanged.
TEST(StatLabels, ATextColumnsLabelsAndMissingValuesAreLeftOutOfStataWithAWarning) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31, 32), negative = c(20, 21, 22))
d$fruit <- labelled_spss(c("a", "b", "NA"), c(Apple = "a", Banana = "b"), na_values = c("NA", "DK"))
d$grade <- labelled_spss(c(1, 2, 2), c(Low = 1, High = 2))
write_sav(d, "study.sav")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    const auto run =
        RunTool({"batch", folder.file("study.sav"), "--scale", "panas", "-o", folder.file("scored.dta")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(
        run.err.find("warning: " + folder.file("study.sav") +
                     ": column \"fruit\": its value labels are left out, as Stata labels numbers only\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("column \"fruit\": its user-missing values \"NA\", \"DK\" are written as plain text"),
        std::string::npos)
        << run.err;
    const Ran r = RunR(folder, R"(
d <- read_dta("scored.dta")
cat(is.null(attr(d$fruit, "labels")), d$fruit, "\n")
labels <- attr(d$grade, "labels")
cat(paste(names(labels), labels, sep = "=", collapse = ","), unclass(zap_labels(d$grade)), "\n")
)");
    EXPECT_EQ(r.output, "TRUE a b NA \nLow=1,High=2 1 2 2 \n");
}

// .sav to .sav keeps what PSPP shows of the file and its columns: centred
// columns, the file's label and its documents; .dta gets the label and the
// documents as notes, and they come back from there.
TEST(StatLabels, AlignmentFileLabelAndDocumentsAreKept) {
    if (!PsppInstalled() || !HavenInstalled()) GTEST_SKIP() << "GNU PSPP and R with haven are needed";
    ScratchFolder folder;
    const Ran made = RunPspp(folder, R"(
DATA LIST LIST /positive negative (F3.0) note (A6).
BEGIN DATA
30 20 abc
31 21 def
END DATA.
VARIABLE ALIGNMENT positive note (CENTER) negative (LEFT).
FILE LABEL 'Wave 2 of the study'.
DOCUMENT Collected in spring.
ADD DOCUMENT 'Second line of the documents'.
SAVE OUTFILE='study.sav'.
)");
    ASSERT_EQ(made.code, 0) << made.output;
    ASSERT_EQ(
        RunTool({"batch", folder.file("study.sav"), "--scale", "panas", "-o", folder.file("scored.sav")})
            .code,
        0);
    const std::string describe =
        "DISPLAY DICTIONARY /VARIABLES=positive negative note.\nDISPLAY DOCUMENTS.\n";
    const Ran before = RunPspp(folder, "GET FILE='study.sav'.\n" + describe);
    const Ran after = RunPspp(folder, "GET FILE='scored.sav'.\n" + describe);
    ASSERT_NE(before.output.find("Center"), std::string::npos) << before.output;
    EXPECT_EQ(after.output, before.output);
    ASSERT_EQ(
        RunTool({"batch", folder.file("study.sav"), "--scale", "panas", "-o", folder.file("scored.dta")})
            .code,
        0);
    ASSERT_EQ(RunTool({"batch", folder.file("scored.dta"), "--scale", "panas", "--prefix", "again_", "-o",
                       folder.file("back.sav")})
                  .code,
              0);
    const Ran r = RunR(folder, R"(
s <- read_sav("study.sav"); d <- read_dta("scored.dta"); b <- read_sav("back.sav")
stopifnot(identical(attr(s, "notes"), attr(b, "notes")), length(attr(s, "notes")) == 4)
cat(attr(s, "label"), "|", attr(d, "label"), "|", attr(b, "label"), "\n")
)");
    EXPECT_EQ(r.output, "Wave 2 of the study | Wave 2 of the study | Wave 2 of the study \n");
}

// SPSS holds 64 bytes of a file's label, Stata 80 characters: a longer one
// is cut, with a warning that shows what is kept.
TEST(StatLabels, AFileLabelLongerThanSpssHoldsIsCutWithAWarning) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const std::string label =
        "Wave 2 of the longitudinal study of wellbeing in students, " + std::string(15, 'x');
    const Ran made = RunR(folder,
                          "d <- data.frame(positive = c(30, 31), negative = c(20, 21))\n"
                          "attr(d, 'label') <- '" +
                              label + "'\nwrite_dta(d, 'study.dta')\n");
    ASSERT_EQ(made.code, 0) << made.output;
    const auto run =
        RunTool({"batch", folder.file("study.dta"), "--scale", "panas", "-o", folder.file("scored.sav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("warning: " + folder.file("study.dta") + ": the file's label is cut to \"" +
                           label.substr(0, 64) + "\""),
              std::string::npos)
        << run.err;
    const Ran r = RunR(folder, "cat(attr(read_sav('scored.sav'), 'label'), '\\n')\n");
    EXPECT_EQ(r.output, label.substr(0, 64) + " \n");
}

// A Stata or SAS text column shown narrower than it is (%8s, $8. on 23
// bytes) gets a format that holds its width, which PSPP reads without a
// warning.
TEST(StatLabels, NarrowTextFormatsBecomeFormatsOfTheirWidth) {
    if (!PsppInstalled() || !HavenInstalled()) GTEST_SKIP() << "GNU PSPP and R with haven are needed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31), negative = c(20, 21))
d$txt <- c("short", strrep("w", 23))
attr(d$txt, "format.stata") <- "%8s"
write_dta(d, "study.dta")
attr(d$txt, "format.stata") <- NULL
attr(d$txt, "format.sas") <- "$8."
write_xpt(d, "study.xpt")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    for (const std::string extension : {"dta", "xpt"}) {
        ASSERT_EQ(RunTool({"batch", folder.file("study." + extension), "--scale", "panas", "-o",
                           folder.file(extension + ".sav")})
                      .code,
                  0);
        const Ran read = RunPspp(folder, "GET FILE='" + extension +
                                             ".sav'.\nDISPLAY DICTIONARY /VARIABLES=txt.\n"
                                             "COMPUTE n = LENGTH(txt).\nLIST n.\n");
        EXPECT_EQ(read.output.find("warning"), std::string::npos) << extension << "\n" << read.output;
        EXPECT_NE(read.output.find("|A23 "), std::string::npos) << read.output;
        EXPECT_NE(read.output.find("23.00"), std::string::npos) << read.output;
    }
}

// Texts of more than 36 segments of 252 bytes, whose segment names the
// library repeats: PSPP reads them without renaming any, and both PSPP and
// haven read every text whole.
TEST(StatLabels, VeryLongStringsReadBackWholeWithoutRenamedSegments) {
    if (!PsppInstalled() || !HavenInstalled()) GTEST_SKIP() << "GNU PSPP and R with haven are needed";
    ScratchFolder folder;
    const std::string csv = "positive,negative,comment,comments,commentz\n30,20," + std::string(10000, 'x') +
                            "y," + std::string(9500, 'a') + ",last\n31,21,short,s,z\n";
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", folder.file("scored.sav")}, csv).code, 0);
    const Ran read =
        RunPspp(folder,
                "GET FILE='scored.sav'.\nDISPLAY DICTIONARY /VARIABLES=comment comments commentz.\n"
                "COMPUTE n = LENGTH(comment).\nCOMPUTE m = LENGTH(comments).\n"
                "STRING tail (A2).\nCOMPUTE tail = SUBSTR(comment, 10000, 2).\n"
                "LIST n m tail commentz.\n");
    EXPECT_EQ(read.output.find("warning"), std::string::npos) << read.output.substr(0, 2000);
    EXPECT_NE(read.output.find("|10001.00|9500.00|xy  |last    |"), std::string::npos) << read.output;
    const Ran r = RunR(folder, R"(
s <- read_sav("scored.sav")
cat(nchar(s$comment), nchar(s$comments), s$commentz, substr(s$comment[1], 9999, 10001), names(s)[1:5], "\n")
)");
    EXPECT_EQ(r.output, "10001 5 9500 1 last z xxy positive negative comment comments commentz \n");
}

ssize_t AppendBytes(const void* data, size_t length, void* context) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
}

// The library's own bytes for a 10,000-byte text, whose 40 segments repeat
// names.
std::string SavWithAVeryLongString() {
    std::string bytes;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, AppendBytes);
    readstat_variable_t* text = readstat_add_variable(writer, "comment", READSTAT_TYPE_STRING, 10000);
    readstat_begin_writing_sav(writer, &bytes, 1);
    readstat_begin_row(writer);
    readstat_insert_string_value(writer, text, std::string(10000, 'x').c_str());
    readstat_end_row(writer);
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    return bytes;
}

// However the bytes come, in one piece or byte by byte, the same names are
// given, and only names change.
TEST(StatLabels, SegmentNamesDoNotDependOnHowTheBytesArrive) {
    const std::string original = SavWithAVeryLongString();
    std::vector<std::string> outputs;
    for (const std::size_t piece : {original.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        std::string out;
        const std::function<void(std::string_view)> write = [&out](std::string_view bytes) { out += bytes; };
        SavSegmentNamer namer(write);
        for (std::size_t at = 0; at < original.size(); at += piece) {
            namer.write(std::string_view(original).substr(at, piece));
        }
        namer.finish();
        outputs.push_back(out);
    }
    for (const std::string& out : outputs) EXPECT_EQ(out, outputs.front());
    ASSERT_EQ(outputs.front().size(), original.size());
    EXPECT_NE(outputs.front(), original);
    const auto differ = [&](std::size_t i) { return outputs.front()[i] != original[i]; };
    std::size_t last = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (differ(i)) last = i;
    }
    ASSERT_NE(original.find("COMMENT=comment"), std::string::npos);
    EXPECT_LT(last, original.find("COMMENT=comment"));  // in the variable records, before the long names
}

}  // namespace
}  // namespace varnel
