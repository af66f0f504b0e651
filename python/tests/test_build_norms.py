"""Norms counted from a data frame: the file varnel-score norms build counts
from the same sample, byte for byte, and a scale that scores as a read one does."""

import pickle

import numpy as np
import pandas as pd
import pytest

import varnel

SUBSCALES = [("worry", "Worry", 0, 27), ("sleep", "Sleep", 0, 15)]
CLI_SHAPE = ["--title", "Mood Survey", "--subscale", "worry=Worry:0-27", "--subscale", "sleep=Sleep:0-15",
             "--composite", "total=Total", "--group-column", "sex", "-q"]


def _mood_sample(codes=("f", "m")) -> pd.DataFrame:
    """40 people in two groups; row 5 is left out for a blank score, row 8 for a blank group."""
    rng = np.random.default_rng(7)
    n = 40
    sample = pd.DataFrame({
        "id": np.arange(1, n + 1),
        "worry": pd.array(rng.integers(0, 28, n), dtype="Int64"),
        "sleep": pd.array(rng.integers(0, 16, n), dtype="Int64"),
        "sex": pd.array([codes[i % 2] for i in range(n)], dtype=object),
    })
    sample.loc[4, "sleep"] = pd.NA
    sample.loc[7, "sex"] = None
    return sample


def _build_mood(data, **arguments) -> varnel.Norms:
    return varnel.build_norms(data, "Mood Survey", SUBSCALES, ("total", "Total"), group_column="sex",
                              quiet=True, **arguments)


def _built_bytes(tmp_path, data, **arguments) -> bytes:
    path = tmp_path / "built.json"
    _build_mood(data, path=path, **arguments)
    return path.read_bytes()


@pytest.fixture
def mood_csv(tmp_path):
    path = tmp_path / "mood.csv"
    _mood_sample().to_csv(path, index=False)
    return path


def test_the_norms_built_are_read_norms_and_score_their_own_sample(tmp_path, mood_csv, capsys):
    sample = pd.read_csv(mood_csv)
    path = tmp_path / "mood.json"
    mood = varnel.build_norms(sample, title="Mood Survey", subscales=SUBSCALES, composite=("total", "Total"),
                              group_column="sex", path=str(path))
    assert capsys.readouterr().err == (
        "40 rows read: 38 counted in 2 groups, 2 left out (a blank or missing score or group)\n")
    assert isinstance(mood, varnel.Norms)
    assert (mood.key, mood.subscales, mood.groups, mood.grouping) == (
        "mood-survey", ("worry", "sleep", "total"), ("f", "m"), "sex")
    read = varnel.read_norms(path)
    for group in ("f", "M"):
        pd.testing.assert_frame_equal(varnel.conversion_table(mood, group=group),
                                      varnel.conversion_table(read, group=group))
    table = varnel.conversion_table(mood, group="f")
    assert table.loc[table.subscale == "total", "count_at"].sum() == 19
    pd.testing.assert_frame_equal(varnel.conversion_table(pickle.loads(pickle.dumps(mood)), group="m"),
                                  varnel.conversion_table(mood, group="m"))

    scored = varnel.score_percentile_ranks(sample, mood)
    counted = ~sample.index.isin([4, 7])
    assert scored.loc[counted, "error"].isna().all()
    assert ((scored.loc[counted, "total_pr"] > 0) & (scored.loc[counted, "total_pr"] < 100)).all()
    assert scored.loc[4, "total_raw"] is pd.NA


@pytest.mark.parametrize("codes", [("f", "m"), (1, 2)], ids=["text codes", "numeric codes"])
def test_the_file_is_the_one_norms_build_writes_from_numbers_text_and_categories(tmp_path, varnel_score, codes):
    study = tmp_path / "mood.csv"
    _mood_sample(codes).to_csv(study, index=False)
    expected = tmp_path / "cli.json"
    varnel_score.run("norms", "build", str(study), "-o", str(expected), *CLI_SHAPE)
    expected = expected.read_bytes()

    sample = pd.read_csv(study)  # sleep and, with numeric codes, sex as float64 for their blanks
    assert sample["sleep"].dtype == np.float64
    as_text = pd.read_csv(study, dtype=str)
    as_categories = sample.astype({"worry": "category", "sex": "category"})
    as_objects = sample.astype(object)
    nullable = _mood_sample(codes)  # Int64 scores with pd.NA
    for frame in (sample, as_text, as_categories, as_objects, nullable):
        assert _built_bytes(tmp_path, frame) == expected


def test_like_a_built_in_scale_a_single_sample_and_the_count_line(capsys):
    study = pd.DataFrame({"depression": [3, 12, 4, 0], "anxiety": [2, 7, 1, None], "stress": [8, 20, 6, 2]})
    dass = varnel.build_norms(study, like="dass21")
    assert capsys.readouterr().err == "4 rows read: 3 counted, 1 left out (a blank or missing score or group)\n"
    assert (dass.key, dass.subscales, dass.groups) == ("dass21-own", ("depression", "anxiety", "stress", "gpd"), ())
    assert varnel.conversion_table(dass).query("subscale == 'gpd'")["count_at"].sum() == 3
    frame = pd.DataFrame({"key": ["worry", "sleep"], "name": ["Worry", "Sleep"], "lowest": [0, 0],
                          "highest": [27.0, 15.0]})
    mood = varnel.build_norms(_mood_sample(), "Mood Survey", frame, quiet=True, key="mood",
                              low_ranks_of_concern="sleep", reliability={"Worry": 0.89})
    assert capsys.readouterr().err == ""
    assert (mood.key, mood.subscales, mood.groups) == ("mood", ("worry", "sleep"), ())


def _with(change, column, row, value):
    def changed(sample):
        sample = sample.astype({column: object}) if change == "object" else sample.copy()
        sample.loc[row, column] = value
        return sample
    return changed


@pytest.mark.parametrize("arguments, message", [
    ({"title": None}, "^title: required with subscales="),
    ({"subscales": None, "composite": None}, r"^give subscales= \(a scale of your own\) or like="),
    ({"title": "!!"}, '^title: the title "!!" gives the key "-", which is none .*: give a key as key=$'),
    ({"key": "1x"}, '^key: the key "1x": a key is'),
    ({"like": "hads"}, "^like= excludes subscales="),
    ({"like": "nope", "subscales": None, "composite": None}, '^like: unknown scale "nope"; use dass'),
    ({"group_column": "age"}, '^group_column: the group column "age": no column'),
    ({"group_column": "worry"}, '^group_column: the group column "worry" cannot be one of the subscales'),
    ({"reliability": {"mood": 0.8}}, '^reliability: the reliability of "mood": the Mood Survey has no such'),
    ({"reliability": {"worry": 1.5}}, "^reliability: .* a reliability is a number from 0 to 1$"),
    ({"reliability": {"worry": "high"}}, "^reliability: the reliability of 'worry' must be a number"),
    ({"low_ranks_of_concern": ["x"]}, '^low_ranks_of_concern: low ranks of concern "x": no subscale'),
    ({"subscales": pd.DataFrame({"key": ["worry"]})}, "^subscales: a data frame of subscales needs the columns"),
    ({"subscales": [("worry", "Worry", 0)]}, r"^subscales: each subscale is a \(key, name, lowest, highest\)"),
    ({"subscales": [("worry", "Worry", 0, 2.5)]}, "^subscales: lowest and highest must be whole numbers"),
    ({"subscales": [("worry", "Worry", 5, 2)]}, '^subscales: the range 5-2 of "worry"'),
    ({"subscales": [("worry", "Worry", 0, 27), ("Worry", "Sleep", 0, 15)]}, '^subscales: two subscales have'),
    ({"composite": "total"}, r"^composite: expected its key and name"),
    ({"columns": {"nothing": "x"}}, "^columns=\\{'nothing': 'x'\\}: the Mood Survey reads no"),
    ({"columns": {"Worry": "a", "worry ": "b"}}, "^columns: the column for 'worry' is named twice"),
    ({"data": [1, 2]}, "^data: expected a pandas DataFrame"),
    ({"data": lambda sample: sample.rename(columns={"worry": "W"})},
     '^no "worry" column in the data frame; the Mood Survey needs columns named worry and sleep'),
    ({"data": lambda sample: sample.assign(sex="f")},
     '^group_column: the group column "sex": every row counted is in the one group "f"'),
    ({"data": lambda sample: sample.iloc[:0]}, "^no row has every score and a group"),
    ({"data": _with("copy", "worry", 2, 28)}, r'^row 3, column worry: "28" is not a whole number from 0 to 27'),
    ({"data": _with("object", "worry", 2, 2.5)}, r'^row 3, column worry: "2\.5" is not a whole number'),
    ({"data": _with("object", "worry", 2, "5?")}, r'^row 3, column worry: "5\?" is not a whole number'),
    ({"data": _with("copy", "sex", 3, "m\x85")}, "^row 4, column sex: a group code may not hold control"),
    ({"data": _with("copy", "sex", 3, "m\udce4")}, "^row 4, column sex: a group code must be UTF-8 text"),
])
def test_arguments_and_cells_that_cannot_be_counted_name_themselves(arguments, message):
    given = {"data": _mood_sample(), "title": "Mood Survey", "subscales": SUBSCALES,
             "composite": ("total", "Total"), "group_column": "sex", "quiet": True}
    if callable(arguments.get("data")):
        arguments = {**arguments, "data": arguments["data"](_mood_sample())}
    given.update(arguments)
    with pytest.raises(ValueError, match=message):
        varnel.build_norms(**given)


def test_columns_name_the_samples_own_columns(tmp_path):
    sample = _mood_sample()
    renamed = sample.rename(columns={"worry": "W", "sex": "Geschlecht"})
    mood = varnel.build_norms(renamed, "Mood Survey", SUBSCALES, ("total", "Total"), group_column="Geschlecht",
                              columns={"Worry": "W"}, quiet=True)
    assert mood.grouping == "geschlecht"
    pd.testing.assert_frame_equal(varnel.conversion_table(mood, group="f"),
                                  varnel.conversion_table(_build_mood(sample), group="f"))
