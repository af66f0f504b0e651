# Norms counted from a data frame: the same file as varnel-score norms build
# counts from the same sample, and a scale that scores as a read one does.

two_subscales <- data.frame(key = c("worry", "sleep"), name = c("Worry", "Sleep"), lowest = 0L,
                            highest = c(27L, 15L))

# 40 people in two groups, one row left out for a blank score.
mood_sample <- function() {
  set.seed(7)
  n <- 40
  sample <- data.frame(id = seq_len(n), worry = sample(0:27, n, TRUE), sleep = sample(0:15, n, TRUE),
                       sex = rep(c("f", "m"), length.out = n))
  sample$sleep[5] <- NA
  sample
}

build_mood <- function(sample, ...) {
  build_norms(sample, title = "Mood Survey", subscales = two_subscales, composite = c(total = "Total"),
              group_column = "sex", quiet = TRUE, ...)
}

test_that("the norms built are read_norms()'s, and score their own sample", {
  sample <- mood_sample()
  path <- tempfile(fileext = ".json")
  expect_message(build_norms(sample, title = "Mood Survey", subscales = two_subscales,
                             composite = c(total = "Total"), group_column = "sex", path = path),
                 "40 rows read: 39 counted in 2 groups, 1 left out")
  mood <- build_mood(sample)
  expect_s3_class(mood, "varnel_norms")
  expect_identical(mood$key, "mood-survey")
  expect_identical(mood$subscales, c("worry", "sleep", "total"))
  expect_identical(mood$groups, c("f", "m"))
  read <- read_norms(path)
  expect_identical(conversion_table(mood, group = "m"), conversion_table(read, group = "m"))
  table <- conversion_table(mood, group = "f")
  expect_identical(sum(table$count_at[table$subscale == "total"]), 19L)
  scored <- score_percentile_ranks(sample, mood)
  expect_true(all(is.na(scored$error[-5])))
  expect_true(all(scored$total_pr[-5] > 0 & scored$total_pr[-5] < 100))
})

test_that("build_norms() writes the file varnel-score norms build writes, from numbers, text and labels", {
  sample <- mood_sample()
  study <- tempfile(fileext = ".csv")
  utils::write.csv(sample, study, row.names = FALSE, na = "")
  expected <- tempfile(fileext = ".json")
  run <- run_varnel_score(c("norms", "build", study, "-o", expected, "--title", "Mood Survey",
                            "--subscale", "worry=Worry:0-27", "--subscale", "sleep=Sleep:0-15",
                            "--composite", "total=Total", "--group-column", "sex", "-q"))
  expect_identical(run$status, 0L)
  bytes <- readBin(expected, "raw", file.size(expected))
  expect_identical(build_mood(sample)$file_text, bytes)
  as_text <- sample
  as_text$worry <- as.character(as_text$worry)
  expect_identical(build_mood(as_text)$file_text, bytes)
  as_factor <- sample
  as_factor$sex <- factor(as_factor$sex)
  expect_identical(build_mood(as_factor)$file_text, bytes)

  # A labelled group column counts as the .sav file varnel-score reads.
  labelled <- sample
  labelled$sex <- haven::labelled(ifelse(sample$sex == "f", 1, 2), c(female = 1, male = 2))
  sav <- tempfile(fileext = ".sav")
  haven::write_sav(labelled, sav)
  from_sav <- tempfile(fileext = ".json")
  run <- run_varnel_score(c("norms", "build", sav, "-o", from_sav, "--title", "Mood Survey",
                            "--subscale", "worry=Worry:0-27", "--subscale", "sleep=Sleep:0-15",
                            "--composite", "total=Total", "--group-column", "sex", "-q"))
  expect_identical(run$status, 0L)
  built <- build_mood(haven::read_sav(sav))
  expect_identical(built$groups, c("female", "male"))
  expect_identical(built$file_text, readBin(from_sav, "raw", file.size(from_sav)))
})

test_that("like a built-in scale, and the arguments' errors in R's terms", {
  study <- data.frame(depression = c(3, 12, 4, 0), anxiety = c(2, 7, 1, 0), stress = c(8, 20, 6, 2))
  dass <- build_norms(study, like = "dass21", quiet = TRUE)
  expect_identical(dass$key, "dass21-own")
  expect_identical(dass$subscales, c("depression", "anxiety", "stress", "gpd"))

  sample <- mood_sample()
  expect_error(build_norms(sample, subscales = two_subscales), "`title` is required with `subscales`")
  expect_error(build_norms(sample, title = "Mood"), "give `subscales`")
  expect_error(build_norms(sample, title = "!!", subscales = two_subscales), "as `key`")
  expect_error(build_norms(sample, title = "Mood", subscales = two_subscales, like = "hads"), "`like` excludes")
  expect_error(build_norms(sample, title = "Mood", subscales = two_subscales, group_column = "age"),
               "`group_column`")
  expect_error(build_norms(sample, title = "Mood", subscales = two_subscales, reliability = c(mood = 0.8)),
               "`reliability`")
  expect_error(build_norms(sample, title = "Mood", subscales = data.frame(key = "worry")),
               "`subscales` must be a data frame with the columns key, name, lowest and highest")
  bad <- sample
  bad$worry[3] <- 28
  expect_error(build_mood(bad), "row 3, column worry")
  renamed <- sample
  names(renamed)[2] <- "W"
  expect_error(build_mood(renamed), "no \"worry\" column in `data`")
  expect_identical(build_mood(renamed, columns = c(worry = "W"))$file_text, build_mood(sample)$file_text)
})
