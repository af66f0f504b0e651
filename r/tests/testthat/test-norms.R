# Scales read from norms files: a built-in scale written out scores as the
# built-in one does; a scale of the user's own with groups; bad files.

write_norms_file <- function(text) {
  path <- tempfile(fileext = ".json")
  writeLines(text, path, sep = "")
  path
}

exported <- function(key) read_norms(write_norms_file(varnel:::.core_norms_file_text(key)))

# A scale grouped by age: the groups' norms differ, so a row scored against
# the wrong group shows. one_group keeps one group's norms alone.
aged_norms <- function(one_group = NULL) {
  groups <- c(
    '{"label": "young", "codes": ["Y", "1"], "sampleSize": 10,
      "counts": {"worry": [4, 3, 2, 1], "sleep": [5, 3, 2], "total": [2, 3, 2, 2, 1, 0]}}',
    '{"label": "old", "codes": ["o", "2"], "sampleSize": 6,
      "counts": {"worry": [1, 2, 3, 0], "sleep": [2, 2, 2], "total": [0, 2, 1, 2, 1, 0]}}')
  grouping <- '"grouping": {"name": "age"},'
  if (!is.null(one_group)) {
    groups <- sub('"label": "[a-z]*", "codes": \\[[^]]*\\], ', "", groups[[one_group]])
    grouping <- ""
  }
  read_norms(write_norms_file(paste0('{"format": "varnel-norms 1", "key": "worries", "title": "WORRIES",
    "subscales": [{"name": "Worry", "key": "worry", "lowest": 0, "highest": 3},
                  {"name": "Sleep", "key": "sleep", "lowest": 1, "highest": 3}],
    "composite": {"name": "Total", "key": "total"}, ', grouping,
    '"groups": [', paste(groups, collapse = ", "), "]}")))
}

test_that("a built-in scale written out scores as the built-in one", {
  dass <- exported("dass21")
  hads <- exported("hads")
  expect_s3_class(hads, "varnel_norms")
  expect_identical(hads$groups, c("female", "male"))
  expect_identical(conversion_table(dass, "classical"), conversion_table("dass21", "classical"))
  for (gender in c("female", "M")) {
    expect_identical(conversion_table(hads, "midp", 90, gender), conversion_table("hads", "midp", 90, gender))
  }
  study <- data.frame(depression = c(3, 12, NA, 40), anxiety = c("2", "7", "x", "4"),
                      stress = c(8, 30, 6, 9), gender = c("f", "M", "", "?"))
  expect_identical(score_percentile_ranks(study, dass), score_percentile_ranks(study, "dass21"))
  expect_identical(score_percentile_ranks(study, hads, prefix = "h_"),
                   score_percentile_ranks(study, "hads", prefix = "h_"))
  expect_identical(case_report(hads, c(9, 4), "male", notes = "n"), case_report("hads", c(9, 4), "male", notes = "n"))
  expect_identical(profile_chart(dass, c(1, 2, 3)), profile_chart("dass21", c(1, 2, 3)))
})

test_that("a group is named by label or code in any case, in arguments and in a column", {
  aged <- aged_norms()
  old <- aged_norms(one_group = 2L)
  expect_output(print(aged), "Norms \"worries\": WORRIES\nSubscales: worry, sleep, total\nGroups \\(age\\): young, old")
  expected <- conversion_table(old, "classical")
  for (name in c("old", " OLD ", "o", "2")) {
    expect_identical(conversion_table(aged, "classical", group = name), expected)
  }
  expect_false(identical(conversion_table(aged, "classical", gender = "y"), expected))
  report <- case_report(aged, c(2, 3), group = "O")
  expect_identical(report, case_report(aged, c(2, 3), gender = "old"))
  expect_false(identical(report, case_report(aged, c(2, 3), group = "y")))
  expect_identical(profile_chart(aged, c(2, 3), group = "2")$rows, profile_chart(old, c(2, 3))$rows)
  expect_error(conversion_table(aged, group = "middle"), "`group` must be young, old, Y, 1, o or 2, not \"middle\"")
  expect_error(case_report(aged, c(1, 1)), "You must specify the individual's age when scoring the WORRIES")

  young <- aged_norms(one_group = 1L)
  study <- data.frame(Worry = c(1, 1, 3, 2, 0), sleep = c(2, 2, 3, 1, 2), AGE = c("young", "o", "2", "x", ""))
  scored <- score_percentile_ranks(study, aged)
  alone <- rbind(score_percentile_ranks(study[1, ], young), score_percentile_ranks(study[2:3, ], old))
  expect_equal(scored[1:3, ], alone, ignore_attr = TRUE)
  expect_identical(scored$error[4:5], c("Unknown age \"x\": use young, old, Y, 1, o or 2",
                                         "You must specify the individual's age when scoring the WORRIES"))
  renamed <- study
  names(renamed)[3] <- "cohort"
  expect_error(score_percentile_ranks(renamed, aged), "no \"age\" column in `data`")
  expect_identical(score_percentile_ranks(renamed, aged, group_column = "cohort")[-3], scored[-3])
  expect_identical(score_percentile_ranks(renamed, aged, columns = c(age = "cohort"))[-3], scored[-3])
})

test_that("norms saved with saveRDS() are read again when restored", {
  aged <- aged_norms()
  path <- tempfile(fileext = ".rds")
  saveRDS(aged, path)
  expect_identical(conversion_table(readRDS(path), group = "y"), conversion_table(aged, group = "y"))
})

test_that("a bad file gives one message naming the file and the place", {
  negative <- write_norms_file('{"format": "varnel-norms 1", "key": "k", "title": "K",
    "subscales": [{"name": "A", "key": "a", "lowest": 0, "highest": 1}],
    "groups": [{"sampleSize": 3, "counts": {"a": [3, -1]}}]}')
  expect_error(read_norms(negative), paste0(basename(negative), ": /groups/0/counts/a/1: "), fixed = TRUE)
  broken <- write_norms_file('{"format": "varnel-norms 1",\n  "key": }')
  expect_error(read_norms(broken), paste0(basename(broken), ": line 2, column [0-9]+: not JSON"))
  expect_error(read_norms(tempfile()), "no norms file")
  # Files that once aborted the session or escaped as another error.
  huge <- write_norms_file(sub('"sampleSize": 3', '"sampleSize": 1e400', readLines(negative, warn = FALSE),
                               fixed = TRUE))
  expect_error(read_norms(huge), paste0(basename(huge), ": /groups/0/sampleSize: the number 1e400 is beyond"),
               fixed = TRUE)
  empty <- write_norms_file('{"format": "varnel-norms 1", "key": "k", "title": "K", "summary": [],
    "subscales": [{"name": "A", "key": "a", "lowest": 0, "highest": 1}],
    "groups": [{"sampleSize": 3, "counts": {"a": [2, 1]}}]}')
  expect_error(read_norms(empty), paste0(basename(empty), ": /summary: no lines"), fixed = TRUE)
  deep <- write_norms_file(strrep("[", 1e6))
  expect_error(read_norms(deep), "line 1, column 6: objects and lists nested deeper than the 5 levels", fixed = TRUE)
  if (file.exists("/dev/zero")) {
    expect_error(read_norms("/dev/zero"), "/dev/zero: /: a norms file is at most 64 MiB; this one is larger",
                 fixed = TRUE)
  }
  expect_error(conversion_table(list(key = "dass21")), "`scale` must be a single string or read_norms()'s result",
               fixed = TRUE)
})

test_that("norms built by varnel-score from a haven .sav give the package varnel-score's table, report and scores", {
  skip_if_not_installed("haven")
  varnel_score_path()
  set.seed(7)
  rows <- 300
  study <- data.frame(
    depression = sample(0:21, rows, TRUE, prob = 22:1),
    anxiety = sample(c(0:21, NA), rows, TRUE),
    sex = haven::labelled(sample(c(1, 2), rows, TRUE, prob = c(2, 1)), c(Female = 1, Male = 2)))
  sav <- tempfile(fileext = ".sav")
  norms_file <- tempfile(fileext = ".json")
  on.exit(unlink(c(sav, norms_file)))
  haven::write_sav(study, sav)
  built <- run_varnel_score(c("norms", "build", sav, "--like", "hads", "--group-column", "sex", "-o", norms_file))
  expect_identical(built$status, 0L, label = built$err)
  own <- read_norms(norms_file)
  expect_identical(sort(own$groups), c("Female", "Male"))  # in the order the rows first name them

  for (group in c("female", "2")) {
    args <- c("table", "--norms", norms_file, "--group", group, "--method", "midp", "--format", "csv")
    expected <- utils::read.csv(text = run_varnel_score(args)$out, stringsAsFactors = FALSE)
    expect_identical(conversion_table(own, "midp", group = group), expected, label = paste(args, collapse = " "))
  }
  report <- run_varnel_score(c("report", "--norms", norms_file, "--scores", "5,6", "--group", "Male"))
  expect_identical(report$status, 0L)
  expect_identical(case_report(own, c(5, 6), group = "Male"), report$out)
  expect_match(report$out, "\n HADS own Depression (MALE ONLY) ", fixed = TRUE)
  expect_identical(case_report(own, c(5, 6), group = "1"),
                   run_varnel_score(c("report", "--norms", norms_file, "--scores", "5,6", "--group", "1"))$out)

  scored_csv <- tempfile(fileext = ".csv")
  on.exit(unlink(scored_csv), add = TRUE)
  run_varnel_score(c("batch", sav, "--norms", norms_file, "-o", scored_csv))
  expected <- read_cells(scored_csv)
  scored <- score_percentile_ranks(haven::read_sav(sav), own)
  added <- setdiff(names(scored), names(study))
  expect_identical(as_batch_cells(scored, added), expected[added])
})
