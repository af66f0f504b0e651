"""The package as a whole: its version and its catalogue."""

import pathlib
import re

import varnel


def test_the_version_is_the_projects():
    cmake = (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    assert varnel.__version__ == re.search(r"project\([^)]*VERSION\s+([0-9.]+)", cmake).group(1)


def test_scales_list_each_subscale_with_its_range(varnel_score):
    catalogue = varnel.scales()
    assert list(catalogue.scale.unique()) == ["dass", "dass21", "hads", "panas", "sad"]
    for scale, subscales in catalogue.groupby("scale"):
        gender = ["--gender", "f"] if subscales.gender_selects_norms.any() else []
        table = varnel_score.csv("table", "--scale", scale, *gender, "--format", "csv")
        ranges = table.groupby("subscale", sort=False).raw.agg(["min", "max"])
        assert list(ranges.index) == list(subscales.subscale)
        assert list(ranges["min"]) == list(subscales.lowest) and list(ranges["max"]) == list(subscales.highest)
        assert (subscales.composite == (subscales.subscale == "gpd")).all()
        assert (subscales.caption[subscales.composite] == "").all() and (subscales.caption[~subscales.composite] != "").all()


def test_scales_give_the_r_packages_columns_and_types():
    catalogue = varnel.scales()
    assert {name: str(dtype) for name, dtype in catalogue.dtypes.items()} == {
        "scale": "object",
        "title": "object",
        "subscale": "object",
        "name": "object",
        "caption": "object",
        "lowest": "int64",
        "highest": "int64",
        "composite": "bool",
        "gender_selects_norms": "bool",
    }
