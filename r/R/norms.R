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

#' Build norms from a normative sample
#'
#' Counts a normative sample's raw scores into norms, as
#' `varnel-score norms build` counts a study file: the frequency tables of
#' every subscale (and of the composite) in each normative group, with the
#' sample's mean, median, standard deviation and observed range. On the same
#' data it writes the same norms file, byte for byte. The result is used as
#' [read_norms()]'s is.
#'
#' The scale is described as your own (`subscales`, with an optional
#' `composite` and `low_ranks_of_concern`) or taken from a built-in one
#' (`like`). Columns are read as [score_percentile_ranks()] reads them. A
#' row with a blank or missing score or group is left out whole, so that
#' every table sums to its group's size; a score that is no whole number in
#' its subscale's range is an error naming its row and column.
#'
#' @param data The normative sample: a data frame with a column for every
#'   subscale and, for groups, the group column.
#' @param title The scale's title in reports (needed with `subscales`).
#' @param subscales The scale's subscales in field order, one to three: a
#'   data frame with the columns `key`, `name`, `lowest` and `highest` (the
#'   range of raw scores), as `--subscale KEY=NAME:LOW-HIGH` gives them.
#' @param composite The composite, the sum of the subscales, as its key and
#'   name: `c(total = "Total")`; `NULL` for none.
#' @param low_ranks_of_concern The keys of the subscales whose low scores
#'   are the ones of concern (as the PANAS's positive affect).
#' @param like A built-in scale's key whose subscales the norms take, in
#'   place of `subscales`.
#' @param key The norms' key; `NULL`: the title in lower case, every run of
#'   other characters than letters and digits turned into `-` (with `like`:
#'   `"<like>-own"`).
#' @param group_column The column naming each row's normative group (one
#'   group per distinct code, a labelled code by its label); `NULL`: one
#'   sample.
#' @param reliability Subscales' reliabilities by key: `c(worry = 0.89)`.
#' @param columns The sample's own names for the subscales' columns, by key,
#'   as in [score_percentile_ranks()].
#' @param path Where to write the norms file; `NULL`: nowhere.
#' @param quiet `FALSE` tells in a message how many rows were counted and
#'   left out.
#' @return [read_norms()]'s result for the norms built (invisibly where
#'   `path` is given).
#' @export
#' @examples
#' sample <- data.frame(worry = c(3, 12, 7, 0, 25, 9), sleep = c(1, 4, 15, 2, 8, NA),
#'                      sex = c("f", "m", "f", "m", "f", "m"))
#' mood <- build_norms(sample, title = "Mood",
#'                     subscales = data.frame(key = c("worry", "sleep"), name = c("Worry", "Sleep"),
#'                                            lowest = 0, highest = c(27, 15)),
#'                     composite = c(total = "Total"), group_column = "sex")
#' mood
#' conversion_table(mood, group = "f")
build_norms <- function(data, title = NULL, subscales = NULL, composite = NULL, low_ranks_of_concern = NULL,
                        like = NULL, key = NULL, group_column = NULL, reliability = NULL, columns = NULL,
                        path = NULL, quiet = FALSE) {
  if (!is.data.frame(data)) {
    stop("`data` must be a data frame", call. = FALSE)
  }
  for (arg in c("title", "like", "key", "group_column", "path")) {
    check_string(get(arg), arg, allow_null = TRUE)
  }
  check_flag(quiet, "quiet")
  spec <- norms_build_spec(title, subscales, composite, low_ranks_of_concern, like, key, group_column,
                           reliability, columns)
  header <- names(data)
  resolved <- core_call(.core_norms_columns(header, spec))
  used <- lapply(resolved, function(j) if (j < 0L) NULL else data[[j + 1L]])
  used_names <- vapply(resolved, function(j) if (j < 0L) "" else header[[j + 1L]], "")
  group_labels <- NULL
  for (i in seq_along(used)) {
    if (!is.null(used[[i]])) {
      x <- used[[i]]
      if (i == length(used) && inherits(x, "integer64")) x <- as.character(x)
      cells <- column_cells(x, used_names[[i]])
      used[[i]] <- cells$values
      if (i == length(used)) group_labels <- cells$labels
    }
  }
  norms <- core_call(.core_build_norms(used, used_names, group_labels, header, spec,
                                       if (is.null(path)) "" else path, nrow(data)))
  if (!quiet) {
    message(norms$count_line)
  }
  norms$count_line <- NULL
  norms <- structure(norms, class = "varnel_norms")
  if (is.null(path)) {
    return(norms)
  }
  con <- file(path, "wb")
  on.exit(close(con))
  writeBin(norms$file_text, con)
  invisible(norms)
}

# build_norms()'s description of the scale, as the core takes it.
norms_build_spec <- function(title, subscales, composite, low_ranks_of_concern, like, key, group_column,
                             reliability, columns) {
  sub <- list(key = character(), name = character(), lowest = integer(), highest = integer())
  if (!is.null(subscales)) {
    if (!is.data.frame(subscales) || !all(c("key", "name", "lowest", "highest") %in% names(subscales))) {
      stop("`subscales` must be a data frame with the columns key, name, lowest and highest", call. = FALSE)
    }
    ranges <- c(subscales$lowest, subscales$highest)
    if (!is.numeric(ranges) || anyNA(ranges) || any(ranges != round(ranges)) || any(abs(ranges) > 1e9)) {
      stop("`subscales`: `lowest` and `highest` must be whole numbers", call. = FALSE)
    }
    sub <- list(key = as.character(subscales$key), name = as.character(subscales$name),
                lowest = as.integer(subscales$lowest), highest = as.integer(subscales$highest))
    if (anyNA(sub$key) || anyNA(sub$name)) {
      stop("`subscales`: `key` and `name` must be text", call. = FALSE)
    }
  }
  if (!is.null(composite)) {
    if (!is.character(composite) || length(composite) != 1L || is.na(composite) ||
        is.null(names(composite)) || is.na(names(composite))) {
      stop("`composite` must be its key and name: c(total = \"Total\")", call. = FALSE)
    }
    composite <- c(names(composite), unname(composite))
  }
  if (!is.null(low_ranks_of_concern) && (!is.character(low_ranks_of_concern) || anyNA(low_ranks_of_concern))) {
    stop("`low_ranks_of_concern` must be subscales' keys", call. = FALSE)
  }
  if (is.null(reliability)) {
    reliability <- numeric()
  }
  if (!is.numeric(reliability) || (length(reliability) > 0L &&
                                   (is.null(names(reliability)) || anyNA(names(reliability))))) {
    stop("`reliability` must be numbers named by subscale key: c(worry = 0.89)", call. = FALSE)
  }
  mapped <- column_map(columns)
  list(like = like, key = key, title = title, group_column = group_column,
       subscale_keys = sub$key, subscale_names = sub$name,
       subscale_lowest = sub$lowest, subscale_highest = sub$highest,
       composite = composite, low_ranks_of_concern = low_ranks_of_concern,
       column_keys = as.character(names(mapped)), column_names = unname(mapped),
       reliability_keys = as.character(names(reliability)), reliability_values = as.double(unname(reliability)))
}
