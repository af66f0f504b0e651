"""Conversion tables and percentile_ranks against varnel-score's tables, for
every scale, gender, method and level."""

import itertools
import json

import numpy as np
import pandas as pd
import pytest

import varnel

SCALES = varnel.scales()
METHODS = ["bayesian", "classical", "midp"]
LEVELS = [95, 90]


def _settings():
    for scale, needs_gender in SCALES.groupby("scale", sort=False)["gender_selects_norms"].first().items():
        for gender in ["female", "male"] if needs_gender else [None]:
            for method, level in itertools.product(METHODS, LEVELS):
                yield scale, gender, method, level


@pytest.mark.parametrize("scale,gender,method,level", list(_settings()))
def test_tables_and_ranks_equal_varnel_score(varnel_score, scale, gender, method, level):
    arguments = ["table", "--scale", scale, "--method", method, "--level", str(level)]
    arguments += ["--gender", gender] if gender else []

    # The same frame, value for value: PR and limits are the numbers the CSV shows.
    expected = varnel_score.csv(*arguments, "--format", "csv", float_precision="round_trip")
    pd.testing.assert_frame_equal(varnel.conversion_table(scale, method, level, gender), expected, check_exact=True)

    # percentile_ranks gives the full-precision numbers of the JSON table.
    table = json.loads(varnel_score.run(*arguments, "--format", "json").stdout)
    for subscale in table["subscales"]:
        rows = subscale["rows"]
        raw = np.array([row["raw"] for row in rows])
        ranks = varnel.percentile_ranks(scale, subscale["subscale"], raw, method, level, gender)
        for part in ("pr", "lower", "upper"):
            assert getattr(ranks, part).tolist() == [row[part] for row in rows], (subscale["subscale"], part)


def test_ranks_cut_fractions_and_blank_what_no_entry_could_be():
    pr, lower, upper = varnel.percentile_ranks(
        "dass21", "depression", [[3, 3.9, np.nan], [-0.5, 21.5, np.inf]]
    )
    assert pr.shape == (2, 3)
    assert pr[0, 0] == pr[0, 1] and lower[0, 0] == lower[0, 1] and upper[0, 0] == upper[0, 1]
    assert np.isnan(pr[0, 2]) and np.isnan(pr[1]).all() and np.isnan(upper[1]).all()
    assert varnel.percentile_ranks("dass21", "gpd", [63]).pr[0] > 99  # the composite's own range
    masked = varnel.percentile_ranks("dass21", "depression", pd.Series([3, None], dtype="Int64"))
    assert masked.pr[0] == pr[0, 0] and np.isnan(masked.pr[1])
    assert np.isnan(varnel.percentile_ranks("dass21", "depression", [pd.NA, None]).pr).all()


@pytest.mark.parametrize(
    "call,argument",
    [
        (lambda: varnel.conversion_table("dass22"), "scale"),
        (lambda: varnel.conversion_table("dass21", method="exact"), "method"),
        (lambda: varnel.conversion_table("dass21", level=99), "level"),
        (lambda: varnel.conversion_table("dass21", level="95"), "level"),
        (lambda: varnel.conversion_table("hads"), "gender"),
        (lambda: varnel.conversion_table("hads", gender="x"), "gender"),
        (lambda: varnel.percentile_ranks("panas", "depression", [1]), "subscale"),
        (lambda: varnel.percentile_ranks("dass21", "depression", ["a", 1]), "raw"),
        (lambda: varnel.percentile_ranks(3, "depression", [1]), "scale"),
    ],
)
def test_bad_arguments_name_the_argument(call, argument):
    with pytest.raises(ValueError, match=f"^{argument}"):
        call()
