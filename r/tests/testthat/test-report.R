cases <- list(
  list(scale = "dass21", scores = c(12, 7, 15)),
  list(scale = "dass", scores = c(3, NA, 40), method = "classical", level = 90),
  list(scale = "hads", scores = c(9, 4), gender = "male", method = "midp"),
  list(scale = "hads", scores = c("11", ""), gender = "f", list_summary = FALSE, notes = "first\nsecond"),
  list(scale = "panas", scores = c(40.7, 12)),
  list(scale = "sad", scores = c(0, 21), level = 90)
)

cli_args <- function(case) {
  scores <- paste(ifelse(is.na(case$scores), "", as.character(case$scores)), collapse = ",")
  c("report", "--scale", case$scale, paste0("--scores=", scores),
    if (!is.null(case$gender)) c("--gender", case$gender),
    if (!is.null(case$method)) c("--method", case$method),
    if (!is.null(case$level)) c("--level", case$level),
    if (isFALSE(case$list_summary)) "--suppress",
    if (!is.null(case$notes)) c("--notes", case$notes))
}

test_that("reports are varnel-score's text", {
  for (case in cases) {
    expected <- run_varnel_score(cli_args(case))
    expect_identical(expected$status, 0L)
    expect_identical(do.call(case_report, case), expected$out, label = paste(cli_args(case), collapse = " "))
  }
})

test_that("a rejected case stops with the worksheet's message", {
  bad <- list(list(scale = "dass21", scores = c(12, "1x", 3)),
              list(scale = "dass21", scores = c(12, 99, 3)),
              list(scale = "hads", scores = c(3, 4)))
  for (case in bad) {
    expected <- run_varnel_score(cli_args(case))
    expect_identical(expected$status, 2L)
    message <- tryCatch(do.call(case_report, case), error = conditionMessage)
    expect_identical(paste0(message, "\n"), expected$err)
  }
})

test_that("bad arguments stop naming the argument", {
  expect_error(case_report("dass21", c(1, 2)), "`scores` takes 3 scores")
  expect_error(case_report("nope", c(1, 2)), "`scale` must be dass, dass21, hads, panas or sad")
  expect_error(case_report("hads", c(1, 2), gender = "x"), "`gender` must be female")
  expect_error(case_report("sad", c(1, 2), method = "bootstrap"), "`method`")
  expect_error(case_report("sad", c(1, 2), level = 80), "`level`")
  expect_error(case_report("sad", list(1, 2)), "`scores`")
  expect_error(case_report("sad", c(1, 2), notes = NA), "`notes`")
})

test_that("the profile puts the report's ranks on the normal-quantile axis", {
  profile <- profile_chart("dass21", c(12, 7, NA))
  rows <- profile$rows
  expect_identical(rows$entered, c(TRUE, TRUE, FALSE, FALSE))
  entered <- rows[rows$entered, ]
  table <- conversion_table("dass21")
  pr <- c(table$pr[table$subscale == "depression" & table$raw == 12],
          table$pr[table$subscale == "anxiety" & table$raw == 7])
  expect_equal(entered$pr_position, stats::qnorm(pr / 100), tolerance = 1e-4)
  expect_true(all(entered$lower_position <= entered$pr_position &
                  entered$pr_position <= entered$upper_position))
  expect_identical(order(profile$ticks$position), seq_len(nrow(profile$ticks)))
  expect_true(all(profile$ticks$position >= profile$axis[1] & profile$ticks$position <= profile$axis[2]))
  pdf(NULL)
  on.exit(dev.off())
  expect_invisible(plot(profile))
})

test_that("the profile plot's left margin holds its longest row label", {
  pdf(NULL)
  on.exit(dev.off())
  cases <- list(dass21 = c(1, NA, NA), panas = c(10, NA))
  for (scale in names(cases)) {
    profile <- profile_chart(scale, cases[[scale]])
    labels <- ifelse(profile$rows$entered, profile$rows$name, paste(profile$rows$name, "(not entered)"))
    margin <- NULL
    setHook("plot.new", function() margin <<- par("mar")[2] * par("csi"), "replace")
    plot(profile)
    setHook("plot.new", NULL, "replace")
    # The labels stand one line off the plot.
    expect_gte(margin, max(strwidth(labels, units = "inches")) + par("csi"), label = scale)
  }
})

test_that("a number is reported by its value, as its plain digits typed in would be", {
  cases <- list(list(1e-6, "0"), list(0.0001, "0.0001"), list(2.9, "2.9"), list(1e5, "100000"))
  for (case in cases) {
    expected <- run_varnel_score(c("report", "--scale", "dass21", "--scores", paste0(case[[2]], ",4,")))
    got <- tryCatch(case_report("dass21", c(case[[1]], 4, NA)), error = function(e) paste0(conditionMessage(e), "\n"))
    expect_identical(got, if (expected$status == 0L) expected$out else expected$err, label = case[[2]])
  }
})
