"""case_report against varnel-score report."""

import math

import pytest

import varnel

CASES = [
    # scale, scores, gender, method, level, list_summary, notes
    ("dass", [12, 30, 7], None, "bayesian", 95, True, ""),
    ("dass21", [0, 21, 10], None, "midp", 90, False, "first line\r\nsecond\rthird\n"),
    ("dass21", [5, None, "7.6"], None, "classical", 95, True, ""),
    ("hads", [5, 7], "m", "bayesian", 90, True, "Seen twice"),
    ("hads", [21, 0], "Female", "midp", 95, False, ""),
    ("panas", [10, 50], None, "bayesian", 95, True, ""),
    ("sad", [float("nan"), 3], None, "classical", 90, True, "x"),
]


@pytest.mark.parametrize("scale,scores,gender,method,level,list_summary,notes", CASES)
def test_report_equals_varnel_score(varnel_score, scale, scores, gender, method, level, list_summary, notes):
    cells = ["" if item is None or (isinstance(item, float) and math.isnan(item)) else str(item) for item in scores]
    arguments = ["report", "--scale", scale, "--scores", ",".join(cells), "--method", method]
    arguments += ["--level", str(level), "--notes", notes, "--list" if list_summary else "--suppress"]
    arguments += ["--gender", gender] if gender else []
    expected = varnel_score.run(*arguments).stdout
    assert varnel.case_report(scale, scores, gender, method, level, list_summary, notes) == expected


@pytest.mark.parametrize(
    "scale,scores,gender,message",
    [
        ("dass21", [5, 30, 1], None, r"^scores: INPUT ERROR; \(  Raw score on the DASS-21 Anxiety scale:  30\.000"),
        ("dass21", [5, "abc", 1], None, r"^scores: .*abc.*numeric data only"),
        ("dass21", [5, 3], None, r"^scores: the DASS-21 takes 3 scores \(depression, anxiety, stress\), not 2"),
        ("dass21", "5,3,1", None, r"^scores: expected a sequence"),
        ("hads", [5, 3], None, r"^gender"),
    ],
)
def test_refused_entries_raise_the_worksheets_message(scale, scores, gender, message):
    with pytest.raises(ValueError, match=message):
        varnel.case_report(scale, scores, gender)


@pytest.mark.parametrize(
    "number,typed",
    [(1e-6, "0"), (0.0001, "0.0001"), (2.9, "2.9"), (1e5, "100000"), (2.0**53, "9007199254740992")],
)
def test_a_number_is_reported_by_its_value_as_its_digits_typed_would_be(varnel_score, number, typed):
    # However Python would print the number (1e-06), it is the value that is
    # entered: the report is that of its plain digits typed in.
    expected = varnel_score.run("report", "--scale", "dass21", "--scores", f"{typed},4,", check=False)
    try:
        got = varnel.case_report("dass21", [number, 4, None])
    except ValueError as error:
        got = str(error)
        assert expected.returncode == 2 and got.startswith("scores: INPUT ERROR")
        assert got.split("; ")[1].strip() in expected.stderr.replace("\n", " ")
    else:
        assert got == expected.stdout
