#' Read a norms file
#'
#' Reads a scale of your own (or a built-in one written out by
#' `varnel-score norms export`) from a norms file: its subscales, texts and
#' normative frequency tables as JSON, as the repository's README describes
#' under "Norms files". The result is accepted wherever a scale's key is:
#' [conversion_table()], [score_percentile_ranks()], [case_report()] and
#' [profile_chart()].
#'
#' Where the scale has normative groups, a case names its group by the
#' group's label or one of its codes, any case: `group` (or `gender`) in
#' [conversion_table()], [case_report()] and [profile_chart()], and in
#' [score_percentile_ranks()] a column named as the grouping is (or the one
#' `group_column` names).
#'
#' @param path The norms file.
#' @return An object of class `varnel_norms`: a list with `key`, `title`,
#'   `subscales` (the column keys, the composite's last), `grouping` (the
#'   name of the group column; `""` without groups) and `groups` (the
#'   groups' labels), and the scale itself behind an external pointer. A
#'   file the program cannot use gives an error with one message naming the
#'   file and the place in it.
#' @export
#' @examples
#' path <- tempfile(fileext = ".json")
#' writeLines('{
#'   "format": "varnel-norms 1", "key": "mood", "title": "Mood",
#'   "subscales": [{"name": "Mood", "key": "mood", "lowest": 0, "highest": 3}],
#'   "groups": [{"sampleSize": 10, "counts": {"mood": [4, 3, 2, 1]}}]
#' }', path)
#' mood <- read_norms(path)
#' mood
#' conversion_table(mood)
read_norms <- function(path) {
  check_string(path, "path")
  if (!file.exists(path) || dir.exists(path)) {
    stop("no norms file \"", path, "\"", call. = FALSE)
  }
  # A device (whose size reads as 0) is read up to the core's limit, which a
  # device that never ends reaches; a file to its end or just past the limit.
  size <- file.size(path)
  most <- .core_norms_file_bytes_read()
  text <- readBin(path, "raw", n = if (is.na(size) || size == 0) most else min(size, most))
  structure(core_call(.core_read_norms(text, path)), class = "varnel_norms")
}

#' @export
print.varnel_norms <- function(x, ...) {
  cat("Norms \"", x$key, "\": ", x$title, "\n", sep = "")
  cat("Subscales: ", paste(x$subscales, collapse = ", "), "\n", sep = "")
  if (length(x$groups) > 0L) {
    cat("Groups (", x$grouping, "): ", paste(x$groups, collapse = ", "), "\n", sep = "")
  } else {
    cat("Groups: none (one normative sample)\n")
  }
  invisible(x)
}
