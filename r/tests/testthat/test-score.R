# A study as it comes: numbers, blanks, missing codes, fractions, stray words,
# values out of range, negative and huge numbers.
make_study <- function(rows, seed) {
  set.seed(seed)
  cell <- function(n, top) {
    kind <- sample(c("score", "blank", "code", "fraction", "word", "range", "negative", "huge"), n,
                   replace = TRUE, prob = c(0.80, 0.04, 0.04, 0.03, 0.03, 0.03, 0.02, 0.01))
    score <- sample(0:top, n, replace = TRUE)
    ifelse(kind == "score", as.character(score),
    ifelse(kind == "blank", "",
    ifelse(kind == "code", sample(c(".", "NA", "-", " N/A "), n, replace = TRUE),
    ifelse(kind == "fraction", sprintf("%.1f", score + 0.5),
    ifelse(kind == "word", sample(c("five", "1x", "12abc", "?"), n, replace = TRUE),
    ifelse(kind == "range", as.character(top + sample(1:50, n, replace = TRUE)),
    ifelse(kind == "negative", as.character(-sample(1:9, n, replace = TRUE)), "1e+300")))))))
  }
  data.frame(id = seq_len(rows), depression = cell(rows, 21), anxiety = cell(rows, 21),
             stress = cell(rows, 21),
             gender = sample(c("female", "male", "F", " m ", "", "x", "NA"), rows, replace = TRUE,
                             prob = c(0.4, 0.4, 0.05, 0.05, 0.04, 0.03, 0.03)),
             stringsAsFactors = FALSE)
}

# The study scored by varnel-score batch and by the package; the added
# columns must hold the same text.
expect_same_as_batch <- function(study, input, scale, ..., args = character()) {
  csv <- tempfile(fileext = ".csv")
  scored_csv <- tempfile(fileext = ".csv")
  on.exit(unlink(c(csv, scored_csv)))
  utils::write.csv(study, csv, row.names = FALSE, na = "")
  run <- run_varnel_score(c("batch", csv, "--scale", scale, "-o", scored_csv, args))
  expect_true(run$status %in% c(0L, 1L), label = run$err)
  expected <- read_cells(scored_csv)
  scored <- score_percentile_ranks(input, scale, ...)
  added <- setdiff(names(scored), names(input))
  expect_identical(added, setdiff(names(expected), names(study)))
  expect_identical(as_batch_cells(scored, added), expected[added])
  invisible(scored)
}

test_that("a study of 10,000 rows gets batch's numbers and messages, from text columns", {
  varnel_score_path()
  study <- make_study(10000, 1)
  scored <- expect_same_as_batch(study, study, "dass21", method = "classical", level = 90,
                                 args = c("--method", "classical", "--level", "90"))
  # The study holds every kind of row.
  expect_true(any(!is.na(scored$error) & !is.na(scored$depression_pr)))
  expect_true(any(is.na(scored$error) & is.na(scored$gpd_pr)))
  expect_true(any(is.na(scored$error) & !is.na(scored$gpd_pr)))
  expect_false(any(scored$error == "", na.rm = TRUE))  # no error is NA, not ""
})

test_that("numeric, integer, factor and labelled columns read as the same cells in a file", {
  varnel_score_path()
  study <- make_study(3000, 2)
  numbers <- suppressWarnings(as.numeric(study$depression))
  # A number is read by its value: 1e+300 as a text is no number, as a
  # number it is out of range (checked on its own below).
  numbers[numbers > 1e15] <- 1e6
  input <- study
  input$depression <- numbers                         # words and codes become NA
  input$anxiety <- factor(study$anxiety)
  input$stress <- suppressWarnings(as.integer(study$stress))
  file_view <- study
  file_view$depression <- ifelse(is.na(numbers), "", sprintf("%.15g", numbers))
  file_view$stress <- ifelse(is.na(input$stress), "", as.character(input$stress))
  expect_same_as_batch(file_view, input, "dass")
})

test_that("the HADS reads the gender column by its name or the study's own", {
  varnel_score_path()
  study <- make_study(5000, 3)
  names(study)[names(study) == "gender"] <- "Sex"
  names(study)[names(study) == "anxiety"] <- "hads_a"
  for (method in c("bayesian", "midp")) {
    expect_same_as_batch(study[c("id", "hads_a", "depression", "Sex")], study[c("id", "hads_a", "depression", "Sex")],
                         "hads", method = method, gender_column = "sex", columns = c(anxiety = "HADS_A"),
                         prefix = "h_",
                         args = c("--method", method, "--column", "gender=sex", "--column", "anxiety=HADS_A",
                                  "--prefix", "h_"))
  }
})

test_that("column keys ignore blanks and case, as --column reads them", {
  study <- data.frame(d = c(1, 5), anxiety = c(2, 6), stress = c(3, 7), sex = c("f", "m"))
  plain <- score_percentile_ranks(study, "dass21", columns = c(depression = "d"))
  expect_identical(score_percentile_ranks(study, "dass21", columns = c(" Depression " = "d")), plain)
  expect_error(score_percentile_ranks(study, "dass21", columns = c(depression = "d", DEPRESSION = "e")),
               "`columns` names the column for \"depression\" twice", fixed = TRUE)
  hads <- study[c("d", "anxiety", "sex")]
  expect_error(score_percentile_ranks(hads, "hads", gender_column = "sex", columns = c(depression = "d", gender = "g")),
               "`gender_column` names \"sex\", while `columns` maps gender to \"g\"", fixed = TRUE)
})

test_that("the added columns carry variable labels", {
  scored <- score_percentile_ranks(data.frame(positive = 30, negative = 20), "panas", level = 90)
  expect_identical(attr(scored$positive_raw, "label"), "PANAS Positive Affectivity: raw score")
  expect_identical(attr(scored$negative_upper, "label"),
                   "PANAS Negative Affectivity: upper 90% limit (Bayesian)")
  expect_identical(attr(scored$error, "label"), "Entry error")
  expect_type(scored$positive_raw, "integer")
})

test_that("haven's labelled columns: user-missing blank, stored values scored, gender by label", {
  skip_if_not_installed("haven")
  labelled <- data.frame(
    anxiety = haven::labelled_spss(c(3, 99, 5, 0, 98), c(None = 0, Refused = 99),
                                   na_values = 99, na_range = c(97, 98)),
    depression = haven::labelled(c(4, 4, 4, 4, 4), c(Four = 4)),
    gender = haven::labelled(c(1, 2, 2, 1, 1), c(Female = 1, Male = 2)))
  plain <- data.frame(anxiety = c(3, NA, 5, 0, NA), depression = 4,
                      gender = c("Female", "Male", "Male", "Female", "Female"))
  added <- function(x) x[setdiff(names(x), names(labelled))]
  expect_identical(added(score_percentile_ranks(labelled, "hads")),
                   added(score_percentile_ranks(plain, "hads")))
  # A code that names a gender itself is read as it is, not by its label.
  coded <- data.frame(anxiety = 3, depression = 4,
                      gender = haven::labelled("m", c(Female = "m")))
  expect_identical(score_percentile_ranks(coded, "hads")$anxiety_pr,
                   score_percentile_ranks(data.frame(anxiety = 3, depression = 4, gender = "m"),
                                          "hads")$anxiety_pr)
})

test_that("nothing a column can hold crashes the session, and each reads as its file cell", {
  # What R holds, and the cell a study file holds for it.
  odd <- list(
    list(c(NA, NaN, Inf, -Inf, -1, 1e5, 21.9, 0), c("", "", "inf", "-inf", "-1", "100000", "21.9", "0")),
    list(c(1e308, -1e308, 1e-300, -1e-300, 5e-324, .Machine$double.xmax, 0.0001, 1e-6),
         NULL),  # no file cell holds these as they are
    list(c(NA, .Machine$integer.max, -.Machine$integer.max, 0L, 1L, 2L, 3L, 4L),
         c("", "2147483647", "-2147483647", "0", "1", "2", "3", "4")),
    list(c(NA, "", " ", "NaN", "Inf", "1e999", "\u00e9", "12"), c("", "", " ", "NaN", "Inf", "1e999", "\u00e9", "12")),
    list(factor(c(NA, "a", "3", "4", "5", "6", "7", "8")), c("", "a", "3", "4", "5", "6", "7", "8")),
    list(rep(NA, 8), rep("", 8)),
    list(c(TRUE, FALSE, NA, TRUE, TRUE, TRUE, TRUE, TRUE), c("TRUE", "FALSE", "", rep("TRUE", 5))))
  study <- data.frame(depression = rep(5, 8), anxiety = 5, stress = 5)
  for (case in odd) {
    input <- study
    input$anxiety <- case[[1]]
    scored <- score_percentile_ranks(input, "dass21")
    expect_identical(nrow(scored), 8L)
    if (nzchar(Sys.getenv("VARNEL_SCORE")) && !is.null(case[[2]])) {
      file_view <- study
      file_view$anxiety <- case[[2]]
      expect_same_as_batch(file_view, input, "dass21")
    }
  }
  empty <- score_percentile_ranks(data.frame(positive = numeric(), negative = character()), "panas")
  expect_identical(nrow(empty), 0L)
  expect_identical(names(empty)[3:4], c("positive_raw", "positive_pr"))
})

# The number rule of a .sav file: a fraction cut to a whole number, a number
# out of range the range message with its value as the worksheet shows it.
test_that("numbers are scored by their values, as a CSV cell of their digits is", {
  numbers <- c(0.0001, 2.9, 21, 100000, -1, 1e-5, 21.5, NA)
  cells <- c("0.0001", "2.9", "21", "100000", "-1", "0.00001", "21.5", "")
  input <- data.frame(depression = numbers, anxiety = 5, stress = 5)
  scored <- score_percentile_ranks(input, "dass21")
  expect_identical(as.vector(scored$depression_raw), c(0L, 2L, 21L, NA, NA, 0L, NA, NA))
  range_message <- function(shown) {
    paste0("INPUT ERROR; (  Raw score on the DASS-21 Depression scale:  ", shown,
           "  ); The valid range for DASS-21 raw scores is from 0 to 21")
  }
  expect_identical(scored$error[c(4, 5, 7)], range_message(c("100000.000", "-1.000", "21.500")))
  huge <- score_percentile_ranks(data.frame(depression = c(1e300, 1e-300), anxiety = 5, stress = 5), "dass21")
  expect_identical(huge$error[[1]], range_message(paste0("100000000000000005", strrep("0", 283), ".000")))
  expect_identical(as.vector(huge$depression_raw), c(NA, 0L))
  if (nzchar(Sys.getenv("VARNEL_SCORE"))) {
    file_view <- input
    file_view$depression <- cells
    expect_same_as_batch(file_view, input, "dass21")
  }
})

test_that("bit64's integer64 columns are scored by their values", {
  skip_if_not_installed("bit64")
  values <- c(3, 0, 21, 100000, -1, NA)
  as_numbers <- data.frame(depression = values, anxiety = 5, stress = 5)
  as_integer64 <- as_numbers
  as_integer64$depression <- bit64::as.integer64(values)
  added <- function(x) x[setdiff(names(x), names(as_numbers))]
  scored <- score_percentile_ranks(as_integer64, "dass21")
  expect_identical(added(scored), added(score_percentile_ranks(as_numbers, "dass21")))
  expect_identical(as.vector(scored$depression_raw[1:3]), c(3L, 0L, 21L))
})

test_that("bad arguments stop naming the argument or the column", {
  study <- data.frame(depression = 1, anxiety = 2, stress = 3)
  cases <- list(
    list(quote(score_percentile_ranks(list(a = 1), "dass21")), "`data` must be a data frame"),
    list(quote(score_percentile_ranks(study, "dass42")), "`scale` must be"),
    list(quote(score_percentile_ranks(study, c("dass", "sad"))), "`scale` must be a single string"),
    list(quote(score_percentile_ranks(study, "dass21", method = "exact")), "`method` must be"),
    list(quote(score_percentile_ranks(study, "dass21", level = NA)), "`level` must be 95 or 90"),
    list(quote(score_percentile_ranks(study, "dass21", prefix = 1)), "`prefix`"),
    list(quote(score_percentile_ranks(study[1:2], "dass21")), "no \"stress\" column in `data`"),
    list(quote(score_percentile_ranks(study, "dass21", columns = c(stress = "s"))),
         "no \"s\" column in `data`"),
    list(quote(score_percentile_ranks(study, "dass21", columns = c(gender = "sex"))),
         "`columns`: gender = \"sex\": the DASS-21 reads no \"gender\" column"),
    list(quote(score_percentile_ranks(study, "dass21", columns = c("a"))), "`columns` must be a named"),
    list(quote(score_percentile_ranks(study, "hads")), "no \"gender\" column"),
    list(quote(score_percentile_ranks(score_percentile_ranks(study, "dass21"), "dass21")),
         "already has a column named \"depression_raw\""),
    list(quote(score_percentile_ranks(transform(study, stress = I(list(1))), "dass21")), "column \"stress\""))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
  }
})

test_that("a .sav file read by haven scores as varnel-score batch scores the file", {
  skip_if_not_installed("haven")
  varnel_score_path()
  set.seed(4)
  rows <- 600
  study <- data.frame(
    anxiety = haven::labelled_spss(sample(c(0:21, 99, 98), rows, TRUE), c(Refused = 99),
                                   na_values = 99, na_range = c(97, 98)),
    depression = haven::labelled(sample(c(0:21, NA, 25, 2.5), rows, TRUE), c(None = 0, Most = 21)),
    gender = haven::labelled(sample(c(1, 2, 3, NA), rows, TRUE), c(Female = 1, Male = 2, Other = 3)))
  sav <- tempfile(fileext = ".sav")
  scored_csv <- tempfile(fileext = ".csv")
  on.exit(unlink(c(sav, scored_csv)))
  haven::write_sav(study, sav)
  run <- run_varnel_score(c("batch", sav, "--scale", "hads", "-o", scored_csv))
  expected <- read_cells(scored_csv)
  scored <- score_percentile_ranks(haven::read_sav(sav, user_na = TRUE), "hads")
  added <- setdiff(names(scored), names(study))
  expect_identical(as_batch_cells(scored, added), expected[added])
  expect_true(any(grepl("Unknown gender \"Other\"", scored$error, fixed = TRUE)))
})

test_that("a data.table comes back as a data.table that := extends in place", {
  skip_if_not_installed("data.table")
  study <- data.table::data.table(depression = c(3, 12), anxiety = c(2, 7), stress = c(8, 30))
  scored <- score_percentile_ranks(study, "dass21")
  expect_s3_class(scored, "data.table")
  # As a user's script runs it: data.table's syntax outside any package.
  extend <- function(dt) eval(quote(dt[, flagged := depression_pr > 50]), list(dt = dt), globalenv())
  expect_silent(extend(scored))
  expect_identical(scored$flagged, scored$depression_pr > 50)
  expect_identical(class(score_percentile_ranks(as.data.frame(study), "dass21")), "data.frame")
})
