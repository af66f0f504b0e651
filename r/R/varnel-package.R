#' varnel: percentile ranks with interval estimates for mood scales
#'
#' Scores a study's data frame as `varnel-score batch` scores a study file
#' ([score_percentile_ranks()]), gives a scale's conversion table
#' ([conversion_table()]), the ranks of a vector of raw scores
#' ([percentile_ranks()]), one case's report ([case_report()]) and profile
#' ([profile_chart()]), and lists the scales ([scales()]). A scale of your
#' own, read from a norms file with [read_norms()], is accepted wherever a
#' scale's key is. Every number comes from the C++ core that the desktop
#' program and `varnel-score` use.
#'
#' @keywords internal
#' @useDynLib varnel, .registration = TRUE
#' @importFrom Rcpp sourceCpp
"_PACKAGE"

# Errors from the core name the argument or column; the call of the internal
# entry point would only confuse.
core_call <- function(expr) {
  tryCatch(expr, error = function(e) stop(conditionMessage(e), call. = FALSE))
}

# A scale argument: a built-in scale's key or read_norms()'s result.
check_scale <- function(scale) {
  if (!inherits(scale, "varnel_norms")) {
    check_string(scale, "scale", what = "a single string or read_norms()'s result")
  }
}

# The group argument given (`group` is `gender`'s general name): list(value,
# name) with "" for none.
group_argument <- function(gender, group) {
  check_string(gender, "gender", allow_null = TRUE)
  check_string(group, "group", allow_null = TRUE)
  if (!is.null(gender) && !is.null(group)) {
    stop("give the group as `gender` or as `group`, not both", call. = FALSE)
  }
  if (!is.null(group)) list(value = group, name = "group")
  else list(value = if (is.null(gender)) "" else gender, name = "gender")
}

check_string <- function(value, arg, allow_null = FALSE, what = "a single string") {
  if (allow_null && is.null(value)) {
    return(invisible(NULL))
  }
  if (!is.character(value) || length(value) != 1L || is.na(value)) {
    stop("`", arg, "` must be ", what, call. = FALSE)
  }
}

# A single number; the core says which levels there are.
check_level <- function(level) {
  if (!is.numeric(level) || length(level) != 1L || is.na(level)) {
    stop("`level` must be 95 or 90", call. = FALSE)
  }
}

check_flag <- function(value, arg) {
  if (!is.logical(value) || length(value) != 1L || is.na(value)) {
    stop("`", arg, "` must be TRUE or FALSE", call. = FALSE)
  }
}
