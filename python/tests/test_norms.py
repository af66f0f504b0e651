"""Scales read from norms files: a built-in scale written out scores as the
built-in one does; a scale of the user's own with groups; bad files."""

import json
import pickle

import numpy as np
import pandas as pd
import pytest

import varnel
from varnel import _core

# A scale grouped by age: the groups' norms differ, so a row scored against
# the wrong group shows.
AGED = {
    "format": "varnel-norms 1",
    "key": "worries",
    "title": "WORRIES",
    "subscales": [
        {"name": "Worry", "key": "worry", "lowest": 0, "highest": 3},
        {"name": "Sleep", "key": "sleep", "lowest": 1, "highest": 3},
    ],
    "composite": {"name": "Total", "key": "total"},
    "grouping": {"name": "age"},
    "groups": [
        {"label": "young", "codes": ["Y", "1"], "sampleSize": 10,
         "counts": {"worry": [4, 3, 2, 1], "sleep": [5, 3, 2], "total": [2, 3, 2, 2, 1, 0]}},
        {"label": "old", "codes": ["o", "2"], "sampleSize": 6,
         "counts": {"worry": [1, 2, 3, 0], "sleep": [2, 2, 2], "total": [0, 2, 1, 2, 1, 0]}},
    ],
}


def _write(path, content) -> str:
    path.write_bytes(content if isinstance(content, bytes) else json.dumps(content).encode())
    return str(path)


def _one_group(group: int) -> dict:
    """AGED with only one of its groups: the norms a row of that group is scored against."""
    single = {key: value for key, value in AGED.items() if key not in ("grouping", "groups")}
    kept = AGED["groups"][group]
    return {**single, "groups": [{"sampleSize": kept["sampleSize"], "counts": kept["counts"]}]}


@pytest.fixture(scope="module")
def exported(tmp_path_factory):
    """The built-in DASS-21 and HADS as norms files, read back."""
    folder = tmp_path_factory.mktemp("norms")
    return {key: varnel.read_norms(_write(folder / f"{key}.json", _core.scale(key).norms_file_text()))
            for key in ("dass21", "hads")}


@pytest.fixture
def aged(tmp_path):
    return varnel.read_norms(_write(tmp_path / "aged.json", AGED))


def test_an_exported_scale_scores_as_the_built_in_one(exported):
    dass, hads = exported["dass21"], exported["hads"]
    assert (dass.key, dass.subscales, dass.groups) == ("dass21", ("depression", "anxiety", "stress", "gpd"), ())
    assert hads.groups == ("female", "male") and hads.grouping == "gender"
    for gender in ("female", "m"):
        pd.testing.assert_frame_equal(varnel.conversion_table(hads, "midp", 90, gender),
                                      varnel.conversion_table("hads", "midp", 90, gender))
    pd.testing.assert_frame_equal(varnel.conversion_table(dass, "classical"),
                                  varnel.conversion_table("dass21", "classical"))
    study = pd.DataFrame({"depression": [3, 12, None, 40], "anxiety": ["2", "7", "x", "4"],
                          "stress": [8, 30, 6, 9], "gender": ["f", "M", "", "?"]})
    for scale, name in ((dass, "dass21"), (hads, "hads")):
        ours, theirs = (varnel.score_percentile_ranks(study, s, prefix="p_") for s in (scale, name))
        pd.testing.assert_frame_equal(ours, theirs)
        assert ours.attrs == theirs.attrs
    assert varnel.case_report(hads, [9, 4], "male", notes="n") == varnel.case_report("hads", [9, 4], "male", notes="n")
    assert varnel.case_report(dass, [1, 2, 3]) == varnel.case_report("dass21", [1, 2, 3])
    ranks = varnel.percentile_ranks(hads, "anxiety", [0, 5, 21], gender="f")
    assert np.array_equal(ranks.pr, varnel.percentile_ranks("hads", "anxiety", [0, 5, 21], gender="f").pr)


def test_a_group_is_named_by_label_or_code_in_any_case(aged, tmp_path):
    assert aged.grouping == "age" and aged.groups == ("young", "old")
    assert repr(aged) == "<Norms 'worries': WORRIES (worry, sleep, total, age young/old)>"
    old = varnel.read_norms(_write(tmp_path / "old.json", _one_group(1)))
    expected = varnel.conversion_table(old, "classical")
    for name in ("old", " OLD ", "o", "2"):
        pd.testing.assert_frame_equal(varnel.conversion_table(aged, "classical", group=name), expected)
    assert not varnel.conversion_table(aged, group="y").equals(expected)
    report = varnel.case_report(aged, [2, 3], group="O")
    assert report == varnel.case_report(aged, [2, 3], gender="old") != varnel.case_report(aged, [2, 3], group="y")
    ranks = varnel.percentile_ranks(aged, "total", [1, 3, 5], group="2")
    assert np.array_equal(ranks.lower, varnel.percentile_ranks(old, "total", [1, 3, 5]).lower)
    with pytest.raises(ValueError, match=r'^group: unknown age "middle"; use young, old, Y, 1, o or 2$'):
        varnel.conversion_table(aged, group="middle")
    with pytest.raises(ValueError, match=r"^group: You must specify the individual's age when scoring the WORRIES"):
        varnel.case_report(aged, [1, 1])


def test_a_study_reads_the_group_from_the_column_named_as_the_grouping(aged, tmp_path):
    groups = [varnel.read_norms(_write(tmp_path / f"{g}.json", _one_group(g))) for g in (0, 1)]
    study = pd.DataFrame({"Worry": [1, 1, 3, 2, 0], "sleep": [2, 2, 3, 1, 2], "AGE": ["young", "o", "2", "x", ""]})
    scored = varnel.score_percentile_ranks(study, aged)
    for row, group in ((0, 0), (1, 1), (2, 1)):
        alone = varnel.score_percentile_ranks(study.iloc[[row]], groups[group])
        pd.testing.assert_frame_equal(scored.iloc[[row]], alone, check_dtype=False)
    assert scored.error[3] == 'Unknown age "x": use young, old, Y, 1, o or 2'
    assert "You must specify the individual's age" in scored.error[4]
    renamed = study.rename(columns={"AGE": "cohort"})
    for keywords in ({"group_column": "cohort"}, {"gender_column": "cohort"}, {"columns": {"age": "cohort"}}):
        pd.testing.assert_frame_equal(varnel.score_percentile_ranks(renamed, aged, **keywords).iloc[:, 3:],
                                      scored.iloc[:, 3:])
    with pytest.raises(ValueError, match=r'^no "age" column in the data frame'):
        varnel.score_percentile_ranks(renamed, aged)


def test_norms_survive_pickling_for_dask_and_multiprocessing(aged):
    again = pickle.loads(pickle.dumps(aged))
    assert isinstance(again, varnel.Norms) and again.groups == aged.groups
    pd.testing.assert_frame_equal(varnel.conversion_table(again, group="y"), varnel.conversion_table(aged, group="y"))


# Files that once crashed a front end or escaped as another error: each a ValueError naming the place.
@pytest.mark.parametrize(
    "content,message",
    [
        ({**AGED, "summary": []}, r"^.*bad\.json: /summary: no lines"),
        (json.dumps(AGED).replace('"sampleSize": 6', '"sampleSize": 1e400').encode(),
         r"^.*bad\.json: /groups/1/sampleSize: the number 1e400 is beyond the range of numbers read$"),
        (json.dumps(AGED).replace("[4, 3, 2, 1]", "[" + "9" * 400 + ", 3, 2, 1]").encode(),
         r"^.*bad\.json: /groups/0/counts/worry/0: the number 9{40}\.\.\. is beyond"),
        (b"[" * 10_000_000, r"^.*bad\.json: line 1, column 6: objects and lists nested deeper than the 5 levels"),
        ({**AGED, "groups": [AGED["groups"][0], {**AGED["groups"][1], "counts": {
            **AGED["groups"][1]["counts"], "total": [6, 0, 0, 0, 0, 0]}}]},
         r'^.*bad\.json: /groups/1/counts/total: the group "old"\'s composite scores add up to 6'),
        (json.dumps(AGED).encode("utf-16"), r"^.*bad\.json: line 1, column \d+: not JSON"),
    ],
)
def test_a_file_that_crashed_or_escaped_raises_value_error(tmp_path, content, message):
    path = _write(tmp_path / "bad.json", content)
    with pytest.raises(ValueError, match=message) as raised:
        varnel.read_norms(path)
    assert "\n" not in str(raised.value)


def test_an_endless_file_is_read_only_past_the_largest_size():
    with pytest.raises(ValueError, match=r"^/dev/zero: /: a norms file is at most 64 MiB; this one is larger$"):
        varnel.read_norms("/dev/zero")


@pytest.mark.parametrize(
    "content,message",
    [
        ({**AGED, "groups": [{**AGED["groups"][0], "counts": {**AGED["groups"][0]["counts"], "worry": [4, -3, 2, 1]}},
                             AGED["groups"][1]]},
         r"^.*bad\.json: /groups/0/counts/worry/1: "),
        (b'{"format": "varnel-norms 1",\n  "key": }', r"^.*bad\.json: line 2, column \d+: not JSON"),
    ],
)
def test_a_bad_file_raises_one_message_naming_file_and_place(tmp_path, content, message):
    path = _write(tmp_path / "bad.json", content)
    with pytest.raises(ValueError, match=message) as raised:
        varnel.read_norms(path)
    assert "\n" not in str(raised.value)
    with pytest.raises(FileNotFoundError):
        varnel.read_norms(tmp_path / "none.json")


@pytest.mark.parametrize("group", ["young", "o"])
def test_a_users_scale_gives_the_table_varnel_score_gives(varnel_score, tmp_path, group):
    path = _write(tmp_path / "aged.json", AGED)
    expected = varnel_score.csv("table", "--norms", path, "--group", group, "--method", "midp", "--format", "csv")
    table = varnel.conversion_table(varnel.read_norms(path), "midp", group=group)
    pd.testing.assert_frame_equal(table, expected)
