// What varnel-score writes, read by the programs researchers use: GNU PSPP
// for .sav, R's haven for .sav and .dta. Each test skips, saying why, where
// its program is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliTestSupport.hpp"
#include "StatClientSupport.hpp"
#include "cli/files/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::HavenInstalled;
using testing::PsppInstalled;
using testing::Ran;
using testing::RunPspp;
using testing::RunR;
using testing::RunTool;
using testing::ScratchFolder;

std::string Study() {
    return std::string(VARNEL_CLI_TEST_DATA) + "/pspp_study.sav";
}

TEST(StatClients, HavenReadsUserMissingCodesAsLabelledTags) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const auto run = RunTool({"batch", Study(), "--scale", "dass21", "-o", folder.file("scored.dta")});
    ASSERT_EQ(run.code, 0) << run.err;
    const Ran r = RunR(folder, R"(
d <- read_dta("scored.dta")
x <- d$depression
labels <- attr(x, "labels")
cat(paste(na_tag(x), collapse = ","), "\n")
cat(sum(!is.na(x)), "\n")
cat(names(labels)[is.na(labels)], sep = "|")
cat("\n")
)");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "NA,NA,b,NA,NA,NA,a,NA,NA,NA,NA,NA \n10 \n98 Refused|99 Not answered\n");
}

// The scored .sav: PSPP reads it without a warning, finds every input
// column as it was (names, labels, value labels, missing values, widths,
// formats, alignment, measure) and the new ones as scale columns.
TEST(StatClients, PsppReadsAScoredSavAsItWasWithoutAWarning) {
    if (!PsppInstalled()) GTEST_SKIP() << "GNU PSPP (pspp) is not installed";
    ScratchFolder folder;
    std::filesystem::copy_file(Study(), folder.file("study.sav"));
    const auto run = RunTool({"batch", Study(), "--scale", "hads", "-o", folder.file("scored.sav")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string describeInputs = "DISPLAY DICTIONARY /VARIABLES=id TO note.\n";
    const Ran before = RunPspp(folder, "GET FILE='study.sav'.\n" + describeInputs);
    const Ran after = RunPspp(folder, "GET FILE='scored.sav'.\n" + describeInputs);
    ASSERT_EQ(before.code, 0) << before.output;
    EXPECT_EQ(after.output, before.output);
    const Ran checked = RunPspp(folder,
                                "GET FILE='scored.sav'.\nDISPLAY DICTIONARY.\n"
                                "DESCRIPTIVES id depression anxiety stress depression_raw TO gpd_upper.\n");
    EXPECT_EQ(checked.code, 0) << checked.output;
    EXPECT_EQ(checked.output.find("warning"), std::string::npos) << checked.output;
    EXPECT_EQ(checked.output.find("error:"), std::string::npos) << checked.output;
    // The four input numbers and the twelve new columns.
    std::size_t scale = 0;
    for (std::size_t at = 0;
         (at = checked.output.find("|Scale      |Input|    8|Right    |", at)) != std::string::npos; ++at) {
        ++scale;
    }
    EXPECT_EQ(scale, 16u) << checked.output;
}

// Every input column as haven reads it, before and after: a .sav scored to
// .sav keeps them identical, user-missing values and labels included.
TEST(StatClients, HavenFindsEveryInputColumnUnchanged) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    std::filesystem::copy_file(Study(), folder.file("study.sav"));
    ASSERT_EQ(RunTool({"batch", Study(), "--scale", "dass21", "-o", folder.file("scored.sav")}).code, 0);
    ASSERT_EQ(RunTool({"batch", Study(), "--scale", "dass21", "-o", folder.file("scored.csv")}).code, 0);
    const std::string csv =
        "id,code,depression,anxiety,stress,weight,note\n1,007,3,4,5,71.5,\"Sato, K.\"\n"
        "2,012,,1,3,68,\n3,100,21,0,2,,caf\xC3\xA9\n";
    std::ofstream(folder.file("study.csv")) << csv;
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "dass21", "-o", folder.file("scored.dta")}, csv).code, 0);
    const Ran r = RunR(folder, R"(
before <- read_sav("study.sav", user_na = TRUE)
after <- read_sav("scored.sav", user_na = TRUE)
for (name in names(before)) stopifnot(identical(before[[name]], after[[name]]))
text <- read.csv("scored.csv")
for (name in names(before)) {
  want <- zap_labels(zap_missing(before[[name]]))
  if (is.numeric(want)) want <- as.numeric(zap_labels(before[[name]], user_na = TRUE))
  attributes(want) <- NULL
  got <- text[[name]]
  stopifnot(identical(if (is.numeric(got)) as.numeric(got) else got, want))
}
csv <- read.csv("study.csv", colClasses = c(code = "character"))
dta <- read_dta("scored.dta")
for (name in names(csv)) {
  got <- zap_formats(zap_labels(dta[[name]]))
  attributes(got) <- NULL
  want <- csv[[name]]
  if (is.numeric(want)) stopifnot(is.numeric(got), identical(as.numeric(got), as.numeric(want)))
  else stopifnot(identical(got, want))
}
stopifnot(is.numeric(dta$depression), is.character(dta$code), dta$code[1] == "007")
cat("ok\n")
)");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "ok\n");
}

// A .sav is written compressed, as SPSS writes it, unless --uncompressed:
// PSPP says so of each, and lists the same cases of both without a
// warning; haven reads every column of both identical, the inputs as they
// were.
TEST(StatClients, CompressedAndUncompressedSavHoldTheSame) {
    const bool pspp = PsppInstalled();
    const bool haven = HavenInstalled();
    if (!pspp && !haven)
        GTEST_SKIP() << "neither GNU PSPP (pspp) nor R with haven (r-cran-haven) is installed";
    ScratchFolder folder;
    std::filesystem::copy_file(Study(), folder.file("study.sav"));
    ASSERT_EQ(RunTool({"batch", Study(), "--scale", "dass21", "-q", "-o", folder.file("scored.sav")}).code,
              0);
    ASSERT_EQ(RunTool({"batch", Study(), "--scale", "dass21", "-q", "--uncompressed", "-o",
                       folder.file("plain.sav")})
                  .code,
              0);
    if (pspp) {
        const Ran compressed =
            RunPspp(folder, "SYSFILE INFO FILE='scored.sav'.\nGET FILE='scored.sav'.\nLIST.\n");
        const Ran plain = RunPspp(folder, "SYSFILE INFO FILE='plain.sav'.\nGET FILE='plain.sav'.\nLIST.\n");
        ASSERT_EQ(compressed.code, 0) << compressed.output;
        ASSERT_EQ(plain.code, 0) << plain.output;
        EXPECT_NE(compressed.output.find("|Compression   |SAV "), std::string::npos) << compressed.output;
        EXPECT_NE(plain.output.find("|Compression   |None "), std::string::npos) << plain.output;
        const auto cases = [](const std::string& output) { return output.substr(output.find("Data List")); };
        EXPECT_EQ(cases(compressed.output), cases(plain.output));
        EXPECT_EQ(compressed.output.find("warning"), std::string::npos) << compressed.output;
    }
    if (haven) {
        const Ran r = RunR(folder, R"(
before <- read_sav("study.sav", user_na = TRUE)
compressed <- read_sav("scored.sav", user_na = TRUE)
plain <- read_sav("plain.sav", user_na = TRUE)
stopifnot(identical(names(compressed), names(plain)), ncol(compressed) > ncol(before))
for (name in names(plain)) stopifnot(identical(compressed[[name]], plain[[name]]))
for (name in names(before)) stopifnot(identical(before[[name]], compressed[[name]]))
cat("ok\n")
)");
        EXPECT_EQ(r.output, "ok\n");
    }
}

// Stata's and SAS's dates, as haven writes them, come out of a .sav as
// SPSS dates that haven reads as the same days and moments.
TEST(StatClients, HavenDatesSurviveTheWayToSpss) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31), negative = c(20, 21), day = as.Date(c("2024-03-15", "1959-12-31")),
                stamp = as.POSIXct(c("2024-03-15 10:30:05", "1960-01-01 00:00:00"), tz = "UTC"))
write_dta(d, "study.dta")
write_xpt(d, "study.xpt")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    for (const std::string extension : {"dta", "xpt"}) {
        const auto run = RunTool({"batch", folder.file("study." + extension), "--scale", "panas", "-o",
                                  folder.file(extension + ".sav")});
        ASSERT_EQ(run.code, 0) << run.err;
        const Ran r = RunR(folder, "s <- read_sav('" + extension + ".sav')\n" + R"(
cat(format(s$day), format(s$stamp, tz = "UTC"), sep = "|")
cat("\n")
)");
        EXPECT_EQ(r.output, "2024-03-15|1959-12-31|2024-03-15 10:30:05|1960-01-01 00:00:00\n") << extension;
    }
}

// SPSS's very long strings: a 3,000-byte text is one column of 3,000 bytes.
TEST(StatClients, HavenReadsAVeryLongStringWhole) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const std::string csv = "positive,negative,note\n30,20," + std::string(3000, 'x') + "\n31,21,short\n";
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", folder.file("scored.sav")}, csv).code, 0);
    const Ran r = RunR(folder, R"(
s <- read_sav("scored.sav")
cat(ncol(s), nchar(s$note), "\n")
)");
    EXPECT_EQ(r.output, "12 3000 5 \n");
}

// haven's Stata 13 to 15 files with strL columns and Stata 13's UTF-8 text:
// haven reads every input column back as it wrote it from the .sav, the
// .dta and the CSV, and PSPP reads the .sav without a warning.
TEST(StatClients, HavenFindsStrlAndOldStataTextUnchanged) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const Ran made = RunR(folder, R"(
d <- data.frame(positive = c(30, 31, 32), negative = c(20, 21, 22),
                note = c("short", paste(rep("long text", 300), collapse = " "), ""),
                name = c("Zo\u00eb M\u00fcller", "Petr Dvo\u0159\u00e1k", "abc"))
for (v in 13:15) write_dta(d, paste0("strl", v, ".dta"), version = v, strl_threshold = 3)
write_dta(d, "utf8.dta", version = 13)
saveRDS(d, "study.rds")
)");
    ASSERT_EQ(made.code, 0) << made.output;
    for (const std::string input : {"strl13", "strl14", "strl15", "utf8"}) {
        for (const std::string extension : {"sav", "dta", "csv"}) {
            const std::string output = "scored_" + input + "." + extension;
            const auto run = RunTool(
                {"batch", folder.file(input + ".dta"), "--scale", "panas", "-q", "-o", folder.file(output)});
            ASSERT_EQ(run.code, 0) << output << ": " << run.err;
        }
        const Ran r = RunR(folder, "input <- '" + input + "'\n" + R"(
d <- readRDS("study.rds")
sav <- read_sav(paste0("scored_", input, ".sav"))
dta <- read_dta(paste0("scored_", input, ".dta"))
csv <- read.csv(paste0("scored_", input, ".csv"), encoding = "UTF-8", na.strings = character())
for (name in names(d)) {
  for (got in list(sav[[name]], dta[[name]], csv[[name]])) {
    got <- zap_formats(got)
    attributes(got) <- NULL
    if (is.numeric(got)) got <- as.numeric(got)
    stopifnot(identical(got, d[[name]]))
  }
}
cat("ok\n")
)");
        EXPECT_EQ(r.output, "ok\n") << input;
        if (!PsppInstalled()) continue;
        const Ran pspp = RunPspp(folder, "GET FILE='scored_" + input + ".sav'.\nLIST note name.\n");
        EXPECT_EQ(pspp.code, 0) << pspp.output;
        EXPECT_EQ(pspp.output.find("warning"), std::string::npos) << pspp.output;
        EXPECT_NE(pspp.output.find("Dvo\xC5\x99\xC3\xA1k"), std::string::npos) << pspp.output;
    }
}

}  // namespace
}  // namespace varnel
