#' Percentile ranks of raw scores
#'
#' The percentile rank and interval limits of each of many raw scores of one
#' subscale, at full precision: the numbers of `varnel-score table --format
#' json`, where a conversion table shows four decimals. Each distinct score
#' is computed once.
#'
#' @inheritParams conversion_table
#' @param subscale The subscale's column key, any case, as [scales()] lists
#'   it (`"depression"`; `"gpd"` for the composite), or one of the
#'   `subscales` of a scale read by [read_norms()].
#' @param raw Raw scores: a numeric vector, matrix or array. A score with a
#'   fraction is cut to a whole number, as an entry is; `NA` and scores
#'   outside the subscale's range give `NA`.
#' @return A list with `pr`, `lower` and `upper`: the percentile rank and
#'   the interval limits in percent, each shaped as `raw` (its length,
#'   dimensions and names).
#' @export
#' @examples
#' ranks <- percentile_ranks("dass21", "depression", c(3, 12, NA, 21))
#' ranks$pr
#' percentile_ranks("hads", "anxiety", matrix(c(2, 9, 15, 21), 2), gender = "female")$upper
percentile_ranks <- function(scale, subscale, raw, method = "bayesian", level = 95, gender = NULL,
                             group = NULL) {
  check_scale(scale)
  check_string(subscale, "subscale")
  if (!(is.numeric(raw) || is.logical(raw)) || is.factor(raw)) {
    stop("`raw` must be numbers: a numeric vector, matrix or array", call. = FALSE)
  }
  check_string(method, "method")
  check_level(level)
  group <- group_argument(gender, group)
  ranks <- core_call(.core_percentile_ranks(scale, subscale, as.double(unclass(raw)), group$value,
                                            group$name, method, level))
  lapply(ranks, function(values) {
    dim(values) <- dim(raw)
    if (is.null(dim(raw))) names(values) <- names(raw) else dimnames(values) <- dimnames(raw)
    values
  })
}
