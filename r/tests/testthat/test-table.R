test_that("conversion tables equal varnel-score's CSV for every scale, norms, method and level", {
  catalogue <- scales()
  for (scale in unique(catalogue$scale)) {
    genders <- if (any(catalogue$gender_selects_norms[catalogue$scale == scale])) c("female", "male") else ""
    for (gender in genders) for (method in c("bayesian", "classical", "midp")) for (level in c(95, 90)) {
      args <- c("table", "--scale", scale, "--method", method, "--level", level, "--format", "csv",
                if (gender != "") c("--gender", gender))
      expected <- utils::read.csv(text = run_varnel_score(args)$out, stringsAsFactors = FALSE)
      table <- conversion_table(scale, method, level, if (gender == "") NULL else gender)
      expect_identical(table, expected, label = paste(args, collapse = " "))
    }
  }
})

test_that("a table covers every raw score of every subscale", {
  table <- conversion_table("dass21")
  ranges <- scales()[scales()$scale == "dass21", ]
  expect_identical(as.vector(table(table$subscale)[ranges$subscale]),
                   as.integer(ranges$highest - ranges$lowest + 1))
  expect_true(all(table$lower <= table$pr & table$pr <= table$upper))
})

test_that("the HADS table needs a gender, the others ignore it", {
  expect_error(conversion_table("hads"), "gender", ignore.case = TRUE)
  expect_identical(conversion_table("panas", gender = "male"), conversion_table("panas"))
})
