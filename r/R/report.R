#' One case's report
#'
#' Scores one case as the worksheet's Compute button does and gives the
#' report it writes: the text `varnel-score report` prints for the same case.
#'
#' @inheritParams conversion_table
#' @param scores The case's scores, one per score field of the scale in the
#'   order of [scales()] (`NA` or `""` for a blank field): numbers, or text
#'   read as the worksheet reads a field.
#' @param gender The case's gender for the HADS (`"female"`, `"male"`,
#'   `"f"`, `"m"`); `NULL` for the other scales.
#' @param group The case's normative group for a scale from a norms file
#'   that has groups (label or code, any case); the same as `gender`.
#' @param list_summary Whether the report lists the normative sample's
#'   summary statistics.
#' @param notes Notes to add to the report; line breaks start new lines.
#' @return The report as one string, each line ended by a line feed.
#'   Entries the worksheet rejects give an error with its message.
#' @export
#' @examples
#' cat(case_report("dass21", c(12, 7, 15)))
#' cat(case_report("hads", c(9, NA), gender = "female", method = "classical",
#'                 list_summary = FALSE, notes = "Seen on admission"))
case_report <- function(scale, scores, gender = NULL, method = "bayesian", level = 95,
                        list_summary = TRUE, notes = "", group = NULL) {
  group <- check_case(scale, scores, gender, group, method, level)
  check_flag(list_summary, "list_summary")
  check_string(notes, "notes")
  core_call(.core_report(scale, case_scores(scores), group$value, group$name,
                         method, level, list_summary, notes))
}

# The checks of a case's arguments; the group argument as group_argument() gives it.
check_case <- function(scale, scores, gender, group, method, level) {
  check_scale(scale)
  group <- group_argument(gender, group)
  check_string(method, "method")
  check_level(level)
  if (!is.atomic(scores) || is.complex(scores) || is.raw(scores) || !is.null(dim(scores))) {
    stop("`scores` must be a vector of numbers or text", call. = FALSE)
  }
  group
}

case_scores <- function(scores) {
  column_cells(scores, "scores")$values
}
