test_that("scales() lists the catalogue", {
  catalogue <- scales()
  expect_identical(unique(catalogue$scale), c("dass", "dass21", "hads", "panas", "sad"))
  expect_identical(catalogue$subscale[catalogue$scale == "dass21"], c("depression", "anxiety", "stress", "gpd"))
  expect_identical(unique(catalogue$scale[catalogue$gender_selects_norms]), "hads")
  expect_identical(catalogue$caption[catalogue$composite], rep("", sum(catalogue$composite)))
})

test_that("scales() has the Python package's columns, in its order", {
  expect_identical(names(scales()), c("scale", "title", "subscale", "name", "caption", "lowest", "highest",
                                      "composite", "gender_selects_norms"))
  expect_identical(vapply(scales(), class, ""),
                   c(scale = "character", title = "character", subscale = "character", name = "character",
                     caption = "character", lowest = "integer", highest = "integer", composite = "logical",
                     gender_selects_norms = "logical"))
})
