# The package's internal functions, which a user can still call by name:
# arguments the package never passes stop with a message rather than crash R.

test_that("internal entry points refuse what they cannot read", {
  scores <- c(3, 4, 5)
  genders <- c("f", "m", "f")
  score <- function(columns, names = c("d", "a", "", "g"), rows = 3, scale = "hads") {
    varnel:::.core_score(columns, names, NULL, scale, "bayesian", 95, "", rows)
  }
  cases <- list(
    list(quote(score(list(1:3), "a")), "`columns` and `columnNames` must hold 4 each"),
    list(quote(score(list(scores, scores, NULL, genders), "d")), "not 4 and 1"),
    list(quote(score(list(scores, NULL, NULL, genders))), "element 2 is NULL"),
    list(quote(score(list(scores, scores, scores, genders))), "element 3 is not NULL"),
    list(quote(score(list(scores, scores, NULL, NULL))), "the HADS's 2 score columns and its group column"),
    list(quote(score(list(scores, scores, NULL, genders), rows = -1)), "`rows` must be a count of rows"),
    list(quote(score(list(scores, scores, NULL, genders), rows = NaN)), "`rows` must be a count of rows"),
    list(quote(score(list(scores, scores, NULL, genders), rows = 1.5)), "`rows` must be a count of rows"),
    list(quote(score(list(20, 20, NULL, "f"), rows = 1, scale = "panas")), "element 4 is not NULL"),
    list(quote(varnel:::.core_resolve_columns(c("depression", "anxiety", "gender"), "hads",
                                              c("depression", "anxiety"), "d", NULL, "gender_column", "")),
         "`keys` and `names` must be as long as each other, not 2 and 1"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
  }
})

test_that("a norms object holding another external pointer stops", {
  foreign <- getDLLRegisteredRoutines("varnel")$.Call[[1]]$address
  path <- tempfile(fileext = ".json")
  on.exit(unlink(path))
  writeLines(varnel:::.core_norms_file_text("panas"), path)
  norms <- read_norms(path)
  norms$pointer <- foreign
  expect_error(varnel:::.core_norms_file_text(norms), "`scale` holds a pointer that read_norms() did not make",
               fixed = TRUE)
  expect_error(conversion_table(norms), "did not make", fixed = TRUE)
})
