# PANAS studies as R haven and ReadStat's `readstat` tool write them:
# `Rscript haven_studies.R` beside this file writes the fixtures.
suppressPackageStartupMessages(library(haven))
d <- data.frame(positive = 10 + 0:9, negative = 20 + 0:9)
d$sex <- labelled(c(1, 2, 1, 2, 1, 2, 1, 2, 1, 2), c(Male = 1, Female = 2))
# A row as wide as the value label table after the rows (76 bytes in a
# Stata 8 to 12 file), so that a row count one too high reads the whole
# table as one more row.
d$note <- c(strrep("x", 52), "bb", "Zed", "ccc", "d", "ZZ", "e", "f", "g", "h")
write_sav(d, "haven_study.zsav", compress = "zsav")
for (version in c(8, 10, 12, 13, 15)) {
  write_dta(d, sprintf("haven_study_v%d.dta", version), version = version)
}
# A portable file of 200 rows whose text holds Z's, by way of a .sav.
n <- 200
p <- data.frame(POSITIVE = 10 + (0:(n - 1)) %% 40, NEGATIVE = 10 + (0:(n - 1)) %% 41,
                NOTE = rep(c("Zed", "ZZ", "a", "Z"), n / 4))
write_sav(p, "por_source.sav")
unlink("readstat_study.por")
stopifnot(system("readstat por_source.sav readstat_study.por") == 0)
unlink("por_source.sav")
