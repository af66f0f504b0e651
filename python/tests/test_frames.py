"""What a data frame may hold: every kind of column and cell scores or gets
its message, bad arguments raise ValueError naming the argument or column,
and nothing brings the interpreter down."""

import numpy as np
import pandas as pd
import pytest

import varnel

ADDED_TYPES = {"raw": "Int64", "pr": "float64", "lower": "float64", "upper": "float64"}


def _added_types(scored: pd.DataFrame, first: int) -> dict:
    return {name: str(dtype) for name, dtype in scored.dtypes.iloc[first:].items()}


def _expected_types(scale: str, prefix: str = "") -> dict:
    subscales = varnel.scales().query("scale == @scale").subscale
    types = {f"{prefix}{key}_{part}": dtype for key in subscales for part, dtype in ADDED_TYPES.items()}
    return {**types, f"{prefix}error": "string"}


def _hads(depression, anxiety=None, gender=None) -> pd.DataFrame:
    rows = len(depression)
    return pd.DataFrame(
        {
            "depression": depression,
            "anxiety": anxiety if anxiety is not None else [3] * rows,
            "gender": gender if gender is not None else ["f"] * rows,
        }
    )


def test_every_kind_of_cell_scores_or_gets_its_message():
    cells = [5, 5.0, "5", " 5 ", np.nan, None, pd.NA, ".", "NA", np.inf, -np.inf, -1, 10**30, "x5", True, 7.9, 22]
    scored = varnel.score_percentile_ranks(_hads(pd.Series(cells, dtype=object)), "hads")
    raw = scored.depression_raw.tolist()
    errors = scored.error.tolist()
    assert raw[:4] == [5, 5, 5, 5]
    # Blanks; "inf" and "True" hold no digit, so batch reads them as missing codes too.
    assert raw[4:11] == [pd.NA] * 7 and errors[4:11] == [pd.NA] * 7
    assert raw[14] is pd.NA and errors[14] is pd.NA
    for row in (11, 12, 13, 16):
        assert raw[row] is pd.NA and errors[row], row
    assert "-1.000" in errors[11] and "x5" in errors[13] and "22.000" in errors[16]
    assert "999999999999999879000000000000.000" in errors[12]
    assert raw[15] == 7  # cut to a whole number, as batch does
    assert (scored.anxiety_raw == 3).all()  # a bad depression score leaves anxiety scored


def test_rows_without_error_have_a_missing_error_that_survives_a_csv_file(tmp_path):
    scored = varnel.score_percentile_ranks(_hads([5, 99, None]), "hads")
    assert scored.error.isna().tolist() == [True, False, True]
    scored.to_csv(tmp_path / "scored.csv", index=False)
    back = pd.read_csv(tmp_path / "scored.csv")
    assert back.error.isna().tolist() == [True, False, True] and back.error[1] == scored.error[1]


def _range_message(shown: str) -> str:
    return (
        f"INPUT ERROR; (  Raw score on the DASS-21 Depression scale:  {shown}  ); "
        "The valid range for DASS-21 raw scores is from 0 to 21"
    )


@pytest.mark.parametrize("dtype", ["float64", object])
def test_numbers_are_scored_by_their_values(dtype):
    # A fraction is cut, a number out of range gets the range message with its
    # value as the worksheet shows it, however small or large the number.
    numbers = [0.0001, 2.9, 21.0, 1e-5, 1e-300, 100000.0, -1.0, 21.5, 1e300]
    frame = pd.DataFrame({"depression": pd.Series(numbers, dtype=dtype), "anxiety": 5, "stress": 5})
    scored = varnel.score_percentile_ranks(frame, "dass21")
    assert scored.depression_raw.tolist() == [0, 2, 21, 0, 0] + [pd.NA] * 4
    huge = "100000000000000005" + "0" * 283 + ".000"
    shown = ["100000.000", "-1.000", "21.500", huge]
    assert scored.error.tolist() == [pd.NA] * 5 + [_range_message(value) for value in shown]
    assert "4 fractional scores cut to whole numbers" in scored.attrs["varnel_summary"]


@pytest.mark.parametrize(
    "column",
    [
        pd.Series([5, 9, 0]),
        pd.Series([5.0, 9.0, 0.0], dtype="float32"),
        pd.Series([5, 9, 0], dtype="Int64"),
        pd.Series([5, 9, 0], dtype="uint8"),
        pd.Series(["5", "9", "0"], dtype="string"),
        pd.Series(["5", "9", "0"], dtype="category"),
        pd.Series([5, 9, 0], dtype="category"),
    ],
    ids=lambda column: str(column.dtype),
)
def test_every_column_type_scores_its_values(column):
    scored = varnel.score_percentile_ranks(_hads(column), "hads")
    assert scored.depression_raw.tolist() == [5, 9, 0]


def test_masked_columns_and_categories_blank_their_missing_values():
    frame = _hads(
        pd.Series([5, None, 7], dtype="Int64"),
        pd.Series(["2", None, "NA"], dtype="category"),
        pd.Series(["m", pd.NA, "f"], dtype="string"),
    )
    scored = varnel.score_percentile_ranks(frame, "hads")
    assert scored.depression_raw.tolist() == [5, pd.NA, 7]
    assert scored.anxiety_raw.tolist() == [2, pd.NA, pd.NA]
    assert scored.error[0] is pd.NA and "gender" in scored.error[1]


def test_categories_count_by_their_labels():
    # Codes 0 and 1 would score as raw scores 0 and 1.
    labels = pd.Categorical.from_codes([0, 1, 0], categories=["12", "3"])
    scored = varnel.score_percentile_ranks(_hads(labels), "hads")
    assert scored.depression_raw.tolist() == [12, 3, 12]


def test_empty_frames_get_the_same_columns_and_types():
    for frame in (_hads([]), _hads(pd.Series([], dtype=object), [], pd.Series([], dtype="category"))):
        scored = varnel.score_percentile_ranks(frame, "hads", prefix="h_")
        assert len(scored) == 0
        assert _added_types(scored, 3) == _expected_types("hads", "h_")


def test_the_frame_keeps_its_index_and_is_left_as_it_was():
    frame = pd.DataFrame({"Depression": [1, 2], "anxiety": [3, 4], "stress": [5, 6]}, index=["b", "b"])
    before = frame.copy()
    scored = varnel.score_percentile_ranks(frame, "dass21")
    pd.testing.assert_frame_equal(frame, before)
    assert scored.index.tolist() == ["b", "b"] and scored.depression_raw.tolist() == [1, 2]
    assert scored.attrs["variable_labels"]["depression_lower"] == "DASS-21 Depression: lower 95% limit (Bayesian)"
    assert _added_types(scored, 3) == _expected_types("dass21")


def test_column_keys_ignore_blanks_and_case_as_the_tool_reads_them():
    frame = pd.DataFrame({"d": [1, 5], "anxiety": [2, 6], "stress": [3, 7]})
    plain = varnel.score_percentile_ranks(frame, "dass21", columns={"depression": "d"})
    pd.testing.assert_frame_equal(varnel.score_percentile_ranks(frame, "dass21", columns={" Depression\t": "d"}), plain)
    with pytest.raises(ValueError, match=r"^columns: the column for 'depression' is named twice$"):
        varnel.score_percentile_ranks(frame, "dass21", columns={"depression": "d", "DEPRESSION ": "e"})


@pytest.mark.parametrize(
    "frame,keywords,message",
    [
        ("dass", {"scale": "dass22"}, r"^scale: unknown scale \"dass22\""),
        ("dass", {"method": "exact"}, r"^method"),
        ("dass", {"level": 80}, r"^level"),
        ("dass", {"prefix": 3}, r"^prefix"),
        ("dass", {"columns": {"stress": "missing"}}, r'^no "missing" column in the data frame'),
        ("dass", {"columns": {"gender": "sex"}}, r"^columns=\{'gender': 'sex'\}: the DASS-21 reads no \"gender\""),
        ("dass", {"columns": ["stress"]}, r"^columns"),
        ("scored", {}, r'already has a column named "depression_raw" .*prefix='),
        ("twice", {}, r'two columns are named "depression"'),
        ("hads", {"scale": "hads"}, r'^no "gender" column'),
        ("hads", {"scale": "hads", "gender_column": "sex", "columns": {"gender": "g"}}, r"^gender_column"),
        ("list", {}, r"^df: expected a pandas DataFrame"),
    ],
)
def test_bad_arguments_raise_value_error_naming_them(frame, keywords, message):
    dass = pd.DataFrame({"depression": [1], "anxiety": [2], "stress": [3]})
    frames = {
        "dass": dass,
        "scored": varnel.score_percentile_ranks(dass, "dass21"),
        "twice": pd.concat([dass, dass[["depression"]]], axis=1),
        "hads": dass.rename(columns={"stress": "sex"}),
        "list": [[1, 2, 3]],
    }
    with pytest.raises(ValueError, match=message):
        varnel.score_percentile_ranks(frames[frame], **{"scale": "dass21", **keywords})


def test_a_gender_column_of_another_name():
    frame = pd.DataFrame({"depression": [4, 4], "anxiety": [2, 2], "sex": ["female", "male"]})
    scored = varnel.score_percentile_ranks(frame, "hads", gender_column="sex")
    assert scored.depression_pr[0] != scored.depression_pr[1]  # the genders' own norms


def test_odd_python_objects_neither_crash_nor_pass_for_scores():
    class Unprintable:
        def __str__(self):
            raise RuntimeError("no text")

    odd = pd.Series([[1], {"a": 1}, b"5", object(), "\udcff5", "5\x00", 3 + 4j, pd.Timestamp(0)], dtype=object)
    scored = varnel.score_percentile_ranks(_hads(odd), "hads")
    assert scored.depression_raw.isna().all()
    assert scored.error.notna().all()
    with pytest.raises(RuntimeError, match="no text"):
        varnel.score_percentile_ranks(_hads(pd.Series([Unprintable()], dtype=object)), "hads")
