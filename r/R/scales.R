#' The scales and their subscales
#'
#' Every scale the core knows, one row per subscale and one for the
#' composite where the scale has one, as the core's catalogue describes them.
#'
#' @return A data frame with the columns `scale` (the key other functions
#'   take), `title`, `subscale` (the column key of study files), `name`,
#'   `caption` (the score field's caption; empty for the composite),
#'   `lowest` and `highest` (the raw score range), `composite` and
#'   `gender_selects_norms` (whether the scale needs a gender).
#' @export
#' @examples
#' scales()
#' unique(scales()$scale)
scales <- function() {
  .core_scales()
}
