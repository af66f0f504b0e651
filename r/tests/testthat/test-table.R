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

# The rows of varnel-score's JSON table, full precision, one data frame.
json_table_rows <- function(json) {
  blocks <- strsplit(json, "{\"subscale\":\"", fixed = TRUE)[[1]][-1]
  do.call(rbind, lapply(blocks, function(block) {
    field <- function(name) {
      as.numeric(regmatches(block, gregexpr(paste0("(?<=\"", name, "\":)[-0-9.eE+]+"), block, perl = TRUE))[[1]])
    }
    data.frame(subscale = sub("\".*", "", block), raw = field("raw"), pr = field("pr"),
               lower = field("lower"), upper = field("upper"), stringsAsFactors = FALSE)
  }))
}

test_that("percentile_ranks() gives the full-precision numbers of varnel-score's JSON table", {
  for (case in list(list("dass21", "bayesian", 95, NULL), list("hads", "midp", 90, "male"),
                    list("panas", "classical", 95, NULL))) {
    args <- c("table", "--scale", case[[1]], "--method", case[[2]], "--level", case[[3]], "--format", "json",
              if (!is.null(case[[4]])) c("--gender", case[[4]]))
    rows <- json_table_rows(run_varnel_score(args)$out)
    for (key in unique(rows$subscale)) {
      expected <- rows[rows$subscale == key, ]
      ranks <- percentile_ranks(case[[1]], key, expected$raw, case[[2]], case[[3]], case[[4]])
      for (part in c("pr", "lower", "upper")) {
        expect_equal(ranks[[part]], expected[[part]], tolerance = 1e-13,
                     label = paste(c(args, key, part), collapse = " "))
      }
    }
  }
})

test_that("percentile_ranks() keeps raw's shape, cuts fractions and gives NA where no entry could be", {
  raw <- matrix(c(3, 3.9, NA, -0.5, 21.5, Inf), 2, byrow = TRUE, dimnames = list(c("a", "b"), NULL))
  ranks <- percentile_ranks("dass21", "Depression", raw)
  expect_identical(names(ranks), c("pr", "lower", "upper"))
  expect_identical(dimnames(ranks$pr), dimnames(raw))
  expect_identical(ranks$pr[1, 1], ranks$pr[1, 2])
  expect_identical(is.na(ranks$upper), matrix(c(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE), 2, byrow = TRUE,
                                              dimnames = dimnames(raw)))
  expect_identical(names(percentile_ranks("dass21", "gpd", c(low = 0L, high = 63L))$pr), c("low", "high"))
  expect_gt(percentile_ranks("dass21", "gpd", 63)$pr, 99)
  expect_true(is.na(percentile_ranks("dass21", "stress", NA)$lower))
})

test_that("percentile_ranks() names the argument it cannot use", {
  cases <- list(
    list(quote(percentile_ranks("panas", "depression", 1)),
         "`subscale` must be positive or negative for the PANAS, not \"depression\""),
    list(quote(percentile_ranks("dass21", "depression", "3")), "`raw` must be numbers"),
    list(quote(percentile_ranks("dass21", "depression", factor(3))), "`raw` must be numbers"),
    list(quote(percentile_ranks("hads", "anxiety", 3)), "gender"),
    list(quote(percentile_ranks("dass21", "depression", 3, level = 99)), "`level` must be 95 or 90")
  )
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
  }
})
