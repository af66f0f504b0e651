"""score_percentile_ranks against varnel-score batch on generated studies of
many rows: blanks, missing codes, stray words, fractions, scores out of range
and unknown genders, read as text and as pandas reads them."""

import numpy as np
import pandas as pd
import pytest

import varnel
from varnel import _core

ROWS = 12_000
# Score cells as study files hold them, besides plain whole numbers.
ODD_SCORES = ["", ".", "NA", "-", "n/a", " ", "abc", "12a", "3.4.5", "1e3", "7.5", " 12 ", "-3", "0.0",
              "150", "99999999999999999999", "-0", "22", "4,5", '"5"']
ODD_GENDERS = ["", "NA", "x", "2", " Male ", "F", "m", "female", "FEMALE", "."]


def _study(scale: str, rows: int, odd_share: float, seed: int, odd_scores=ODD_SCORES) -> pd.DataFrame:
    described = varnel.scales().query("scale == @scale and not composite")
    random = np.random.default_rng(seed)
    study = {"id": np.arange(rows).astype(str)}
    for _, subscale in described.iterrows():
        cells = random.integers(subscale.lowest, subscale.highest + 1, rows).astype(str).astype(object)
        odd = random.random(rows) < odd_share
        cells[odd] = random.choice(odd_scores, odd.sum())
        study[subscale.subscale.upper()] = cells  # batch ignores the case of names
    if described.gender_selects_norms.any():
        genders = random.choice(["female", "male"], rows).astype(object)
        odd = random.random(rows) < odd_share
        genders[odd] = random.choice(ODD_GENDERS, odd.sum())
        study["sex"] = genders
    return pd.DataFrame(study)


def _batch(varnel_score, tmp_path, study: pd.DataFrame, *arguments: str) -> pd.DataFrame:
    source, scored = tmp_path / "study.csv", tmp_path / "scored.csv"
    study.to_csv(source, index=False)
    run = varnel_score.run("batch", str(source), "-o", str(scored), *arguments, check=False)
    assert run.returncode in (0, 1), run.stderr
    scored = pd.read_csv(scored, keep_default_na=False, na_values=[""], dtype={"error": str})
    scored.attrs["summary"] = run.stderr.strip().removeprefix("varnel-score: ")
    return scored


def _assert_scored_alike(ours: pd.DataFrame, expected: pd.DataFrame, first_added: int):
    assert list(ours.columns) == list(expected.columns)
    for name in ours.columns[first_added:]:
        if name.endswith("error"):
            pd.testing.assert_series_equal(ours[name], expected[name].astype("string"), check_names=False, obj=name)
        else:
            pd.testing.assert_series_equal(ours[name].astype("float64"), expected[name].astype("float64"),
                                           check_exact=True, check_names=False, obj=name)


@pytest.mark.parametrize(
    "scale,arguments,keywords",
    [
        ("dass", ["--method", "midp", "--level", "90"], {"method": "midp", "level": 90}),
        ("dass21", ["--prefix", "d21_"], {"prefix": "d21_"}),
        ("hads", ["--column", "gender=sex", "--method", "classical"], {"gender_column": "sex", "method": "classical"}),
        ("panas", [], {}),
        ("sad", ["--column", "anxiety=ANXIETY"], {"columns": {"Anxiety": "ANXIETY"}}),
    ],
)
def test_a_study_read_as_text_scores_as_in_batch(varnel_score, tmp_path, scale, arguments, keywords):
    study = _study(scale, ROWS, odd_share=0.15, seed=len(scale))
    expected = _batch(varnel_score, tmp_path, study, "--scale", scale, *arguments)
    ours = varnel.score_percentile_ranks(study, scale, **keywords)
    _assert_scored_alike(ours, expected, study.shape[1])
    assert ours.attrs["varnel_summary"] == expected.attrs["summary"]
    assert "partly scored" in expected.attrs["summary"]  # the study has every kind of row
    pd.testing.assert_frame_equal(ours.iloc[:, : study.shape[1]], study)


def test_a_study_as_pandas_reads_it_scores_as_in_batch(varnel_score, tmp_path):
    # Numbers pandas reads into float columns (blanks make them float), one
    # column with a stray word left as text, and a categorical gender.
    study = _study("hads", ROWS, odd_share=0.1, seed=7, odd_scores=["", "7.5", "-3", "150", "0.5", "NA"])
    study.loc[5, "ANXIETY"] = "none"
    study.to_csv(tmp_path / "numbers.csv", index=False)
    frame = pd.read_csv(tmp_path / "numbers.csv", dtype={"sex": "category"})
    assert frame["DEPRESSION"].dtype == "float64" and frame["ANXIETY"].dtype == object
    expected = _batch(varnel_score, tmp_path, study, "--scale", "hads", "--column", "gender=sex")
    ours = varnel.score_percentile_ranks(frame, "hads", gender_column="sex")
    _assert_scored_alike(ours, expected, study.shape[1])
    assert ours.attrs["varnel_summary"] == expected.attrs["summary"]


def test_rows_spread_over_threads_score_as_on_one():
    study = _study("hads", 3 * 20_000 + 7, odd_share=0.15, seed=11)
    scale = _core.scale("hads")
    positions = _core.resolve_columns(list(study.columns), scale, [], "sex", "gender_column", "")
    arrays = [varnel._column_arrays(study.iloc[:, position]) for position in positions]
    one, four = (_core.score_columns(scale, "bayesian", 95, arrays, len(study), threads) for threads in (1, 4))
    for part in ("raw", "missing", "percent"):
        np.testing.assert_array_equal(one[part], four[part], err_msg=part)
    np.testing.assert_array_equal(one["error_rows"], four["error_rows"])
    assert one["error_texts"] == four["error_texts"] and one["summary"] == four["summary"]
    assert "with an error" in one["summary"]


@pytest.mark.parametrize(
    "rows,threads,ranges",
    [(100_000, 4, 4), (100_000, 1, 1), (1_000_000, 32, 32), (30_000, 4, 1), (0, 3, 1)],
)
def test_the_pool_runs_the_threads_it_is_given_where_rows_are_enough(rows, threads, ranges):
    spans, runners = _core._row_ranges(rows, threads)
    assert len(spans) == ranges and runners == ranges
    assert spans[0][0] == 0 and spans[-1][1] == rows
    assert all(left[1] == right[0] for left, right in zip(spans, spans[1:]))


def test_a_failing_range_raises_once_every_thread_stopped():
    with pytest.raises(RuntimeError, match="row 70000 failed"):
        _core._row_ranges(100_000, 4, 70_000)


def test_numbers_score_as_a_csv_cell_of_their_digits(varnel_score, tmp_path):
    cells = ["0.0001", "2.9", "21", "0.00001", "100000", "-1", "21.5", ""]
    study = pd.DataFrame({"id": range(len(cells)), "depression": cells, "anxiety": "5", "stress": "5"})
    expected = _batch(varnel_score, tmp_path, study, "--scale", "dass21")
    numbers = study.assign(depression=pd.to_numeric(study.depression), anxiety=5, stress=5)
    assert numbers.depression.dtype == "float64"
    ours = varnel.score_percentile_ranks(numbers, "dass21")
    _assert_scored_alike(ours, expected, study.shape[1])
    assert ours.attrs["varnel_summary"] == expected.attrs["summary"]
