# The cases through the R package installed from its tarball (R_LIBS names
# its library): every table read by read.csv and, where there is one, its
# .sav by haven::read_sav; case_report() for the typed cases,
# conversion_table() for the conversion rows. Usage: Rscript RDriver.R RUN_DIR
suppressPackageStartupMessages({
  library(varnel)
  library(jsonlite)
  library(haven)
})

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 1L) stop("usage: Rscript RDriver.R RUN_DIR", call. = FALSE)
run <- normalizePath(args[[1L]])
here <- dirname(normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)[[1L]])))
cases <- fromJSON(file.path(here, "Cases.json"), simplifyVector = FALSE)
norms <- read_norms(file.path(here, cases$norms))

or_default <- function(x, default) if (is.null(x)) default else x
scale_of <- function(case) if (isTRUE(case$norms)) norms else case$scale
input_path <- function(table, extension) file.path(run, "inputs", paste0(table$name, ".", extension))
failure_text <- function(e) conditionMessage(e)

# A column as JSON holds it: plain numbers and text (toJSON writes every NA as null).
plain_column <- function(x) {
  as.list(if (is.factor(x)) as.character(x) else as.vector(unclass(x)))
}

score_table <- function(table, source, read) {
  result <- list(table = table$name, source = source)
  tryCatch({
    columns <- or_default(table$columns, list())
    scored <- score_percentile_ranks(read(), scale_of(table), method = or_default(table$method, "bayesian"),
                                     level = or_default(table$level, 95),
                                     columns = if (length(columns) > 0L) unlist(columns) else NULL)
    c(result, list(names = as.list(names(scored)), columns = unname(lapply(scored, plain_column))))
  }, error = function(e) c(result, list(failure = failure_text(e))))
}

tables <- list()
for (table in cases$tables) {
  tables[[length(tables) + 1L]] <- score_table(table, "csv", function() {
    read.csv(input_path(table, "csv"), check.names = FALSE)
  })
  if (isTRUE(table$sav)) {
    tables[[length(tables) + 1L]] <- score_table(table, "sav", function() read_sav(input_path(table, "sav")))
  }
}

report <- function(case) {
  result <- list(report = case$name)
  tryCatch({
    group <- or_default(case$group, case$gender)
    text <- case_report(scale_of(case), unlist(case$scores), group = group,
                        method = or_default(case$method, "bayesian"), level = or_default(case$level, 95),
                        list_summary = FALSE)
    c(result, list(text = text))
  }, error = function(e) c(result, list(error = conditionMessage(e))))
}

conversion <- function(case) {
  result <- list(conversion = case$name)
  tryCatch({
    table <- conversion_table(scale_of(case), method = or_default(case$method, "bayesian"),
                              level = or_default(case$level, 95), group = case$group)
    row <- table[table$subscale == case$subscale & table$raw == case$raw, ]
    if (nrow(row) != 1L) stop(nrow(row), " rows for that raw score")
    c(result, list(row = list(pr = row$pr, lower = row$lower, upper = row$upper)))
  }, error = function(e) c(result, list(failure = failure_text(e))))
}

dir.create(file.path(run, "results"), showWarnings = FALSE)
results <- list(frontend = "r", tables = tables, reports = lapply(cases$reports, report),
                conversions = lapply(cases$conversions, conversion))
writeLines(toJSON(results, auto_unbox = TRUE, null = "null", na = "null", digits = NA, pretty = TRUE),
           file.path(run, "results", "r.json"))
