# The cases through the R package installed from its tarball (R_LIBS names
# its library): every table read by read.csv and, where there is one, its
# .sav by haven::read_sav; case_report() for the typed cases,
# conversion_table() for the conversion rows. Every normative sample is
# counted by build_norms() from both readers' frames; its typed cases and
# conversion rows are computed from the norms built from read.csv's.
# Usage: Rscript RDriver.R RUN_DIR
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
built <- list()
scale_of <- function(case) {
  if (!is.null(case$build)) return(or_default(built[[case$build]], "(not built)"))
  if (isTRUE(case$norms)) norms else case$scale
}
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

build_sample <- function(build, source, read) {
  result <- list(build = build$name, source = source)
  path <- file.path(run, "built", paste0(build$name, "-r-", source, ".json"))
  tryCatch({
    subscales <- do.call(rbind, lapply(build$subscales, as.data.frame))
    composite <- if (is.null(build$composite)) NULL else setNames(build$composite$name, build$composite$key)
    counted <- build_norms(read(), title = build$title, subscales = subscales, composite = composite,
                           group_column = build$group_column, path = path, quiet = TRUE)
    if (source == "csv") built[[build$name]] <<- counted
    c(result, list(file = path))
  }, error = function(e) c(result, list(failure = failure_text(e))))
}

dir.create(file.path(run, "built"), showWarnings = FALSE)
builds <- list()
for (build in cases$builds) {
  builds[[length(builds) + 1L]] <- build_sample(build, "csv", function() {
    read.csv(input_path(build, "csv"), check.names = FALSE, encoding = "UTF-8")
  })
  if (isTRUE(build$sav)) {
    builds[[length(builds) + 1L]] <- build_sample(build, "sav", function() read_sav(input_path(build, "sav")))
  }
}

# A normative sample's typed cases and conversion rows, named "SAMPLE: CASE".
of_builds <- function(kind) {
  unlist(lapply(cases$builds, function(build) lapply(build[[kind]], function(case) {
    modifyList(case, list(name = paste0(build$name, ": ", case$name), build = build$name))
  })), recursive = FALSE)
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
results <- list(frontend = "r", tables = tables, builds = builds,
                reports = lapply(c(cases$reports, of_builds("reports")), report),
                conversions = lapply(c(cases$conversions, of_builds("conversions")), conversion))
writeLines(toJSON(results, auto_unbox = TRUE, null = "null", na = "null", digits = NA, pretty = TRUE),
           file.path(run, "results", "r.json"))
