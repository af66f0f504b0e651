#' A scale's conversion table
#'
#' Every raw score of every subscale (and of the composite) with its counts
#' in the normative sample, its percentile rank and the limits of its
#' interval: the data frame `read.csv()` makes of
#' `varnel-score table --format csv`.
#'
#' @param scale The scale's key: `"dass"`, `"dass21"`, `"hads"`, `"panas"`
#'   or `"sad"` (see [scales()]); or a scale read from a norms file by
#'   [read_norms()].
#' @param method The interval method: `"bayesian"`, `"classical"` or `"midp"`.
#' @param level The interval level in percent: 95 or 90.
#' @param gender The norms of the HADS: `"female"` or `"male"` (`"f"`,
#'   `"m"`). The other scales have one set of norms and ignore it.
#' @param group The normative group of a scale from a norms file that has
#'   groups, by its label or one of its codes, any case (the same as
#'   `gender`, under a name that fits any grouping).
#' @return A data frame with the columns `subscale`, `raw`, `count_at`,
#'   `count_below`, `pr`, `lower` and `upper`; percentages with four decimals.
#' @export
#' @examples
#' head(conversion_table("dass21"))
#' hads <- conversion_table("hads", method = "midp", level = 90, gender = "male")
#' hads[hads$subscale == "anxiety" & hads$raw == 10, ]
conversion_table <- function(scale, method = "bayesian", level = 95, gender = NULL, group = NULL) {
  check_scale(scale)
  check_string(method, "method")
  check_level(level)
  group <- group_argument(gender, group)
  columns <- core_call(.core_table(scale, group$value, group$name, method, level))
  as.data.frame(columns, stringsAsFactors = FALSE)
}
