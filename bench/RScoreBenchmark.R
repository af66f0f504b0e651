# Scoring a study of ROWS rows (default 1,000,000) of the DASS-21 already in
# memory: score_percentile_ranks() against the baseline a researcher would
# write otherwise (a data.table join, and merge(), with the conversion table,
# once per subscale and for the composite). Writes the same study as CSV to CSV_PATH for timing the
# whole varnel-score batch process on it (make r-bench does both).
# Usage: Rscript RScoreBenchmark.R CSV_PATH [ROWS]
args <- commandArgs(trailingOnly = TRUE)
csv_path <- args[[1]]
rows <- if (length(args) > 1) as.integer(args[[2]]) else 1000000L
suppressPackageStartupMessages(library(varnel))

set.seed(7)
score <- function() {
  x <- as.numeric(sample(0:21, rows, replace = TRUE))
  x[sample(rows, rows %/% 30)] <- NA  # blank fields
  x
}
study <- data.frame(id = seq_len(rows), depression = score(), anxiety = score(), stress = score())
utils::write.csv(study, csv_path, row.names = FALSE, na = "")

merge_baseline <- function(data) {
  table <- conversion_table("dass21")
  data$gpd <- data$depression + data$anxiety + data$stress
  for (key in c("depression", "anxiety", "stress", "gpd")) {
    lookup <- table[table$subscale == key, c("raw", "pr", "lower", "upper")]
    names(lookup) <- paste0(key, "_", names(lookup))
    data[[paste0(key, "_raw")]] <- trunc(data[[key]])
    data <- merge(data, lookup, by = paste0(key, "_raw"), all.x = TRUE, sort = FALSE)
  }
  data
}

# The join a data.table user would write: one keyed join per subscale and
# for the composite. It does less than the package (no checks, no error
# column), which is why the package is measured against it.
datatable_baseline <- function(data) {
  table <- data.table::as.data.table(conversion_table("dass21"))
  out <- data.table::as.data.table(data)
  out[, gpd := depression + anxiety + stress]
  for (key in c("depression", "anxiety", "stress", "gpd")) {
    lookup <- table[subscale == key, .(raw, pr, lower, upper)]
    data.table::setnames(lookup, paste0(key, "_", names(lookup)))
    out[, (paste0(key, "_raw")) := trunc(get(key))]
    out <- lookup[out, on = paste0(key, "_raw")]
  }
  out
}

median_seconds <- function(f, runs = 5) {
  times <- vapply(seq_len(runs), function(i) {
    gc()
    system.time(f())[["elapsed"]]
  }, 0)
  sprintf("median %.3f s (min %.3f, max %.3f) over %d runs", stats::median(times), min(times), max(times), runs)
}

scored <- score_percentile_ranks(study, "dass21")
stopifnot(nrow(scored) == rows, sum(!is.na(scored$gpd_pr)) > rows * 0.8)
cat(sprintf("%d rows of the DASS-21 in a data frame\n", rows))
cat("score_percentile_ranks():", median_seconds(function() score_percentile_ranks(study, "dass21")), "\n")
if (requireNamespace("data.table", quietly = TRUE)) {
  cat("data.table join with conversion_table():", median_seconds(function() datatable_baseline(study)), "\n")
}
cat("merge() with conversion_table():", median_seconds(function() merge_baseline(study)), "\n")
