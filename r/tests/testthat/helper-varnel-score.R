# The tests that compare the package with varnel-score find it through
# VARNEL_SCORE (make r-check sets it); without it they are skipped.
varnel_score_path <- function() {
  path <- Sys.getenv("VARNEL_SCORE")
  skip_if(path == "" || !file.exists(path), "VARNEL_SCORE does not name a varnel-score executable")
  path
}

# varnel-score's standard output as it is, byte for byte, and its exit status.
run_varnel_score <- function(args) {
  out <- tempfile()
  err <- tempfile()
  on.exit(unlink(c(out, err)))
  status <- system2(varnel_score_path(), shQuote(args), stdout = out, stderr = err)
  list(status = status,
       out = readChar(out, file.size(out), useBytes = TRUE),
       err = readChar(err, file.size(err), useBytes = TRUE))
}

# A CSV as text cells only, so that the comparison sees batch's own digits.
read_cells <- function(path) {
  utils::read.csv(path, colClasses = "character", na.strings = character(), check.names = FALSE)
}

# A scored data frame's added columns as batch's CSV writes them.
as_batch_cells <- function(scored, names) {
  cells <- lapply(names, function(name) {
    x <- scored[[name]]
    if (is.double(x)) ifelse(is.na(x), "", sprintf("%.4f", x))
    else ifelse(is.na(x), "", as.character(x))
  })
  stats::setNames(as.data.frame(cells, stringsAsFactors = FALSE), names)
}
