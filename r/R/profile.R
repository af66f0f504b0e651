#' One case's profile
#'
#' The percentile ranks and interval limits of one case placed on the
#' profile's axis, which is spaced by the normal quantile (as normal
#' probability paper is) so that ranks near the ends stay apart. The
#' positions come from the core, as the desktop program's profile window
#' draws them; `plot()` draws the profile with base graphics.
#'
#' @inheritParams case_report
#' @return An object of class `varnel_profile`: a list with `title`,
#'   `caption`, `interval_heading`, `axis` (the axis ends in axis units),
#'   `ticks` (a data frame of `label` and `position`), `rows` (a data frame
#'   with, per subscale and composite, `name`, `entered`, the report's
#'   numbers `raw`, `pr`, `lower` and `upper` as text, their axis positions
#'   `pr_position`, `lower_position`, `upper_position`, and whether each lies
#'   beyond the axis and was put at its end) and `report` (the report's
#'   lines).
#' @export
#' @examples
#' profile <- profile_chart("dass21", c(12, 7, 15))
#' profile$rows[, c("name", "pr", "pr_position")]
#' plot(profile)
profile_chart <- function(scale, scores, gender = NULL, method = "bayesian", level = 95, group = NULL) {
  group <- check_case(scale, scores, gender, group, method, level)
  chart <- core_call(.core_profile(scale, case_scores(scores), group$value, group$name, method, level))
  structure(chart, class = "varnel_profile")
}

#' @rdname profile_chart
#' @param x A profile from `profile_chart()`.
#' @param ... Passed on to `plot.default()` (`main`, `cex`, ...).
#' @export
plot.varnel_profile <- function(x, ...) {
  rows <- x$rows
  n <- nrow(rows)
  y <- rev(seq_len(n))
  labels <- ifelse(rows$entered, rows$name, paste(rows$name, "(not entered)"))
  old <- graphics::par(mar = c(4, label_margin_lines(labels), 4, 1))
  on.exit(graphics::par(old))
  args <- list(...)
  defaults <- list(x = NA, y = NA, xlim = x$axis, ylim = c(0.5, n + 0.5), axes = FALSE,
                   xlab = "Percentile rank", ylab = "", main = x$title)
  do.call(graphics::plot.default, utils::modifyList(defaults, args))
  graphics::mtext(x$caption, side = 3, line = 0.5, cex = 0.8)
  graphics::abline(v = x$ticks$position, col = "grey85")
  graphics::axis(1, at = x$ticks$position, labels = x$ticks$label, cex.axis = 0.8)
  graphics::axis(2, at = y, labels = labels, las = 1, tick = FALSE)
  shown <- rows$entered
  graphics::segments(rows$lower_position[shown], y[shown], rows$upper_position[shown], y[shown], lwd = 2)
  graphics::points(rows$pr_position[shown], y[shown], pch = 19)
  invisible(x)
}

# The left margin, in lines, that holds the longest row label: the labels
# stand one line (the axis labels' gap) off the plot, and half a line more
# keeps the first letter off the device's edge.
label_margin_lines <- function(labels) {
  widest <- max(graphics::strwidth(labels, units = "inches"))
  widest / graphics::par("csi") + 1.5
}

#' @export
print.varnel_profile <- function(x, ...) {
  cat(x$caption, "\n")
  print(x$rows[, c("name", "entered", "raw", "pr", "lower", "upper")], row.names = FALSE)
  invisible(x)
}
