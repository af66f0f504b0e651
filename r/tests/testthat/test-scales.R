test_that("scales() lists the catalogue", {
  catalogue <- scales()
  expect_identical(unique(catalogue$scale), c("dass", "dass21", "hads", "panas", "sad"))
  expect_identical(catalogue$subscale[catalogue$scale == "dass21"], c("depression", "anxiety", "stress", "gpd"))
  expect_identical(unique(catalogue$scale[catalogue$gender_selects_norms]), "hads")
  expect_identical(catalogue$caption[catalogue$composite], rep("", sum(catalogue$composite)))
})
