#' Score a study's data frame
#'
#' Adds to `data` the raw score, percentile rank and interval limits of every
#' subscale of the scale (and of its composite), and a column with each row's
#' entry errors, named and computed as `varnel-score batch` names and
#' computes them for the same study as a file. Rows are scored one by one
#' with the worksheet's rules: a blank or missing score (`NA`, `""`, `"."`,
#' `"NA"`, a user-missing value) leaves its subscale unscored, a bad entry
#' gets its message in the error column while the row's other subscales are
#' scored, and the composite needs every subscale.
#'
#' Columns are read as a study file's cells are: numbers (bit64's
#' `integer64` too) as the numbers they are, as in a `.sav` file (a fraction
#' is cut to a whole number, a number out of range gets the range message
#' with its value as the worksheet shows it), text cell by cell as batch
#' reads a CSV cell (in a column that `read.csv()` left as text because of a
#' stray entry, a cell without a digit such as `"refused"` is blank and an
#' entry such as `"5?"` is an error of that row only), factors by their
#' labels, `NA` blank. haven's labelled columns are
#' read as in a `.sav` file: user-missing values (`na_values`, `na_range`)
#' are blank, the stored value is scored, and a gender code whose value
#' names no gender is read by its label (1 labelled `"Female"`).
#'
#' @param data A data frame (a tibble too) with a column for every score
#'   field of the scale and, for the HADS, the gender (for a scale from a
#'   norms file that has groups, the group).
#' @inheritParams conversion_table
#' @param gender_column The column that holds the gender (`"female"`,
#'   `"male"`, `"f"`, `"m"`, any case), read by scales whose norms depend on
#'   it (the HADS); `NULL`: the column named `gender`.
#' @param group_column The column that holds each row's normative group
#'   (label or code, any case) for a scale from a norms file that has
#'   groups; `NULL`: the column named as the grouping is (`$grouping` of
#'   [read_norms()]'s result), as `--group-column` does. The same as
#'   `gender_column`.
#' @param columns The study's own names for the columns the scale reads, by
#'   column key, as `--column KEY=NAME` gives them: `c(depression =
#'   "dass_d", anxiety = "dass_a", stress = "dass_s")`. The keys are in
#'   [scales()]; columns are found with case ignored.
#' @param prefix Put before the name of every added column, so that a study
#'   with two scales is scored in two calls.
#' @return `data` with the added columns `<key>_raw` (integer), `<key>_pr`,
#'   `<key>_lower`, `<key>_upper` (percentages with the four decimals batch
#'   prints; `NA` where the subscale was not scored) for every subscale and
#'   the composite, and `error` (the row's messages; `NA` for a row without
#'   error, so that `is.na()` finds the clean rows), each behind `prefix` and
#'   with a variable label (attribute `"label"`). A `data.table` comes back
#'   as a `data.table` that `:=` extends in place.
#' @export
#' @examples
#' study <- data.frame(id = 1:4,
#'                     depression = c(3, 12, NA, 5),
#'                     anxiety = c("2", "7", "4", "five"),
#'                     stress = c(8, 30, 6, 9))
#' scored <- score_percentile_ranks(study, "dass21")
#' scored[, c("id", "depression_pr", "gpd_pr", "error")]
#' attr(scored$depression_lower, "label")
#'
#' # A study's own column names and a second scale under a prefix
#' hads <- data.frame(sex = c("f", "m"), HADS_A = c(9, 4), HADS_D = c(3, 11))
#' score_percentile_ranks(hads, "hads", gender_column = "sex",
#'                        columns = c(anxiety = "HADS_A", depression = "HADS_D"),
#'                        prefix = "hads_")
score_percentile_ranks <- function(data, scale, method = "bayesian", level = 95,
                                   gender_column = NULL, columns = NULL, prefix = "", group_column = NULL) {
  if (!is.data.frame(data)) {
    stop("`data` must be a data frame", call. = FALSE)
  }
  check_scale(scale)
  check_string(method, "method")
  check_level(level)
  check_string(gender_column, "gender_column", allow_null = TRUE)
  check_string(group_column, "group_column", allow_null = TRUE)
  if (!is.null(gender_column) && !is.null(group_column)) {
    stop("give the group column as `gender_column` or as `group_column`, not both", call. = FALSE)
  }
  check_string(prefix, "prefix")
  mapped <- column_map(columns)
  header <- names(data)
  group_argument <- if (is.null(group_column)) "gender_column" else "group_column"
  resolved <- core_call(.core_resolve_columns(header, scale, as.character(names(mapped)), unname(mapped),
                                              if (is.null(group_column)) gender_column else group_column,
                                              group_argument, prefix))
  used <- lapply(seq_along(resolved), function(i) {
    if (resolved[[i]] < 0L) NULL else data[[resolved[[i]] + 1L]]
  })
  used_names <- vapply(resolved, function(j) if (j < 0L) "" else header[[j + 1L]], "")
  group_labels <- NULL
  for (i in seq_along(used)) {
    if (!is.null(used[[i]])) {
      cells <- column_cells(used[[i]], used_names[[i]])
      used[[i]] <- cells$values
      if (i == 4L) group_labels <- cells$labels
    }
  }
  results <- core_call(.core_score(used, used_names, group_labels, scale, method, level, prefix,
                                   nrow(data)))
  for (name in names(results)) {
    data[[name]] <- results[[name]]
  }
  if (inherits(data, "data.table") && requireNamespace("data.table", quietly = TRUE)) {
    # `[[<-` copied it without the room data.table keeps for columns added by reference.
    data <- data.table::setalloccol(data)
  }
  data
}

# columns as a named character vector (key = name); the core reads the keys.
column_map <- function(columns) {
  if (is.null(columns)) {
    columns <- character()
  }
  if (is.list(columns)) {
    if (!all(vapply(columns, function(x) is.character(x) && length(x) == 1L, TRUE))) {
      stop("`columns` must map column keys to single column names", call. = FALSE)
    }
    columns <- unlist(columns)
  }
  keys <- names(columns)
  if (!is.character(columns) || anyNA(columns) ||
      (length(columns) > 0L && (is.null(keys) || anyNA(keys) || any(keys == "")))) {
    stop("`columns` must be a named character vector: c(depression = \"dass_d\")", call. = FALSE)
  }
  columns
}

# What the core reads of a column: a logical, integer, double or character
# vector with user-missing values blank, and the value labels of a labelled
# column.
column_cells <- function(x, name) {
  if (is.factor(x)) {
    return(list(values = as.character(x), labels = NULL))
  }
  if (inherits(x, "integer64") && is.null(dim(x))) {
    # bit64 keeps each value in the bits of a double, which the core reads.
    return(list(values = x, labels = NULL))
  }
  labels <- NULL
  if (inherits(x, "haven_labelled")) {
    labels <- attr(x, "labels", exact = TRUE)
    missing <- user_missing(x)
    x <- as.vector(unclass(x))
    x[missing] <- NA
  } else if (is.object(x) || !is.atomic(x) || is.complex(x) || is.raw(x)) {
    if (is.atomic(x) && !is.complex(x) && !is.raw(x)) {
      x <- as.vector(unclass(x))
    } else {
      stop("column \"", name, "\" holds ", class(x)[[1L]], " values: give it numbers, text or a factor",
           call. = FALSE)
    }
  }
  if (!is.null(dim(x))) {
    stop("column \"", name, "\" is a matrix: give it numbers, text or a factor", call. = FALSE)
  }
  list(values = x, labels = labels)
}

# SPSS's user-missing values, as haven keeps them.
user_missing <- function(x) {
  values <- unclass(x)
  missing <- rep(FALSE, length(values))
  na_values <- attr(x, "na_values", exact = TRUE)
  if (!is.null(na_values)) {
    missing <- missing | values %in% na_values
  }
  na_range <- attr(x, "na_range", exact = TRUE)
  if (!is.null(na_range) && length(na_range) == 2L) {
    missing <- missing | (!is.na(values) & values >= na_range[[1L]] & values <= na_range[[2L]])
  }
  missing
}
