"""Percentile ranks with interval estimates for mood scales, in pandas and NumPy.

The numbers are those of the Varnel windows and of ``varnel-score``, computed by
the same C++ core: ``score_percentile_ranks`` scores a study's data frame as
``varnel-score batch`` scores a study file, ``conversion_table`` gives what
``varnel-score table --format csv`` prints and ``case_report`` what
``varnel-score report`` prints.
"""

from __future__ import annotations

import io
import re
from collections.abc import Mapping, Sequence
from importlib import metadata
from typing import NamedTuple, Optional

import numpy as np
import pandas as pd

from . import _core

try:
    __version__ = metadata.version("varnel")
except metadata.PackageNotFoundError:  # imported from a build folder
    __version__ = "unknown"

__all__ = [
    "PercentileRanks",
    "case_report",
    "conversion_table",
    "percentile_ranks",
    "scales",
    "score_percentile_ranks",
]

# Python's names for what batch's messages call by the command line's options.
_OPTION_WORDS = (
    ("(--column KEY=NAME names a column of your own)", "(columns={KEY: NAME} names a column of your own)"),
    ("--prefix puts new columns under other names", "prefix= puts new columns under other names"),
    ("in the header row", "in the data frame"),
)


class PercentileRanks(NamedTuple):
    """Percentile rank and interval limits, in percent, one per raw score."""

    pr: np.ndarray
    lower: np.ndarray
    upper: np.ndarray


def _text(value: object, argument: str) -> str:
    if not isinstance(value, str):
        raise ValueError(f"{argument}: expected a string, got {value!r}")
    return value


def _level(level: object) -> int:
    if isinstance(level, bool) or not isinstance(level, (int, float, np.integer, np.floating)):
        raise ValueError(f"level: expected 95 or 90, got {level!r}")
    if level not in (95, 90):
        raise ValueError(f"level: {level!r} is no interval level; use 95 or 90")
    return int(level)


def _gender(gender: Optional[str]) -> str:
    if gender is None:
        return ""
    text = _text(gender, "gender")
    if not text.strip():
        raise ValueError("gender: an empty gender; use female, male, f or m, or None")
    return text


def _python_words(message: str) -> str:
    for option, keyword in _OPTION_WORDS:
        message = message.replace(option, keyword)
    return re.sub(r"^--column (\S+)=(.*?):", r"columns={'\1': '\2'}:", message)


def scales() -> pd.DataFrame:
    """The scales and their subscales, from the core's catalogue.

    One row per subscale: ``scale`` (the key the other functions take),
    ``title``, ``gender_selects_norms``, ``subscale`` (its column key, as study
    files and tables name it), ``name`` (as reports name it), ``composite``
    and the range of raw scores, ``lowest_raw`` to ``highest_raw``.
    """
    rows = []
    for scale in _core.scales():
        for subscale in scale["subscales"]:
            rows.append(
                {
                    "scale": scale["scale"],
                    "title": scale["title"],
                    "gender_selects_norms": scale["gender_selects_norms"],
                    **subscale,
                }
            )
    return pd.DataFrame(rows)


def conversion_table(
    scale: str, method: str = "bayesian", level: int = 95, gender: Optional[str] = None
) -> pd.DataFrame:
    """Every raw score of every subscale with its counts, PR and limits.

    Equal to ``varnel-score table --scale SCALE --method METHOD --level LEVEL
    [--gender GENDER] --format csv`` read with ``pandas.read_csv``: columns
    subscale, raw, count_at, count_below, pr, lower, upper (percent, with the
    four decimals the table prints).

    ``gender`` ("female", "male", "f" or "m") is needed where it selects the
    norms (the HADS).
    """
    csv = _core.table_csv(_text(scale, "scale"), _text(method, "method"), _level(level), _gender(gender))
    return pd.read_csv(io.StringIO(csv))


def case_report(
    scale: str,
    scores: Sequence[object],
    gender: Optional[str] = None,
    method: str = "bayesian",
    level: int = 95,
    list_summary: bool = True,
    notes: str = "",
) -> str:
    """The report of one case, as ``varnel-score report`` prints it.

    ``scores`` holds one raw score per score field in the worksheet's order
    (depression, anxiety, stress for the DASS forms); None or NaN is a blank
    field, and a text is read as the worksheet reads its field. ``notes`` are
    the user's notes, a new line at every line break. Entries the worksheet
    refuses raise ValueError with its message.
    """
    if isinstance(scores, (str, bytes)) or not isinstance(scores, (Sequence, np.ndarray, pd.Series)):
        raise ValueError(f"scores: expected a sequence of scores, got {scores!r}")
    items = [None if _is_missing(score) else score for score in scores]
    notes_lines = re.split(r"\r\n|\r|\n", _text(notes, "notes"))
    if notes_lines and notes_lines[-1] == "":
        notes_lines.pop()  # a closing line break opens no empty line
    return _core.case_report(
        _text(scale, "scale"),
        items,
        _gender(gender),
        _text(method, "method"),
        _level(level),
        bool(list_summary),
        notes_lines,
    )


def percentile_ranks(
    scale: str,
    subscale: str,
    raw: object,
    method: str = "bayesian",
    level: int = 95,
    gender: Optional[str] = None,
) -> PercentileRanks:
    """Percentile ranks and interval limits of raw scores of one subscale.

    ``raw`` is anything NumPy reads as numbers (an array, a list, a Series).
    The result holds three float arrays of raw's shape: PR, lower and upper
    limit in percent, at full precision (the numbers of ``varnel-score``'s JSON
    output). A score with a fraction is cut to a whole number, as an entry is;
    NaN and scores outside the subscale's range give NaN. ``subscale`` is a
    column key of ``scales()`` ("depression"; "gpd" for the composite).
    """
    values = _numbers(raw)
    ranks = _core.percentile_ranks(
        _text(scale, "scale"),
        _text(subscale, "subscale"),
        values.ravel(),
        _gender(gender),
        _text(method, "method"),
        _level(level),
    )
    return PercentileRanks(*(column.reshape(values.shape) for column in ranks))


def _numbers(raw: object) -> np.ndarray:
    """raw as float64, NA and None as NaN."""
    try:
        return np.asarray(raw, dtype=np.float64)
    except (TypeError, ValueError):
        pass
    try:
        items = np.array(raw, dtype=object)
        items[pd.isna(items)] = np.nan
        return items.astype(np.float64)
    except (TypeError, ValueError) as error:
        raise ValueError(f"raw: not numbers ({error})") from None


def _is_missing(value: object) -> bool:
    try:
        return value is None or bool(pd.isna(value))
    except (TypeError, ValueError):  # an array-like item: not a blank
        return False


def _column_arrays(column: pd.Series) -> tuple[np.ndarray, Optional[np.ndarray]]:
    """A frame's column as the core reads it: float64 or int64 values, or
    objects read cell by cell; and which cells are blanks (NaN, None, NA)."""
    dtype = column.dtype
    if isinstance(dtype, pd.CategoricalDtype):
        return _column_arrays(column.astype(object))  # a category by its label
    if pd.api.types.is_bool_dtype(dtype):
        values = column.to_numpy(dtype=object, na_value=None)
        return values, None
    if pd.api.types.is_float_dtype(dtype):
        return column.to_numpy(dtype=np.float64, na_value=np.nan), None
    if pd.api.types.is_signed_integer_dtype(dtype) or (
        pd.api.types.is_unsigned_integer_dtype(dtype) and dtype.itemsize < 8
    ):
        blank = column.isna().to_numpy(dtype=bool)
        return column.to_numpy(dtype=np.int64, na_value=0), blank if blank.any() else None
    values = column.to_numpy(dtype=object)
    blank = pd.isna(values)
    return values, blank if blank.any() else None


def score_percentile_ranks(
    df: pd.DataFrame,
    scale: str,
    method: str = "bayesian",
    level: int = 95,
    gender_column: str = "gender",
    columns: Optional[Mapping[str, str]] = None,
    prefix: str = "",
) -> pd.DataFrame:
    """Score every row of a study, as ``varnel-score batch`` scores a file.

    Returns a new frame: ``df``'s columns, then for every subscale and the
    composite ``<subscale>_raw`` (Int64), ``<subscale>_pr``, ``_lower`` and
    ``_upper`` (float, percent, with the four decimals batch writes; NaN where
    the slot was not scored) and ``error`` (batch's message for the row, ""
    where every entered field was scored), each name behind ``prefix``.

    Score columns are found by their key (``scales()``'s ``subscale``), case
    ignored; ``columns`` maps keys to the study's own names, as
    ``--column KEY=NAME`` does, and ``gender_column`` names the gender column
    where the scale needs one (the HADS). A cell is read as batch reads a CSV
    cell: NaN, None and NA are blanks, missing codes (".", "NA", "-") too, a
    stray word in a text column gets the row its message, categories count by
    their labels. Every call gives the same column types, so the function
    scores a Dask data frame partition by partition
    (``ddf.map_partitions(score_percentile_ranks, "dass21")``).

    The frame's ``attrs`` gain ``variable_labels`` (name to label of each added
    column) and ``varnel_summary`` (batch's closing line).

    Raises ValueError for an unknown scale, method or level, a column that is
    missing, named twice or already among the added ones, or a mapping the
    scale has no use for.
    """
    if not isinstance(df, pd.DataFrame):
        raise ValueError(f"df: expected a pandas DataFrame, got {type(df).__name__}")
    scale = _text(scale, "scale")
    method = _text(method, "method")
    level = _level(level)
    prefix = _text(prefix, "prefix")
    names = _column_names(scale, gender_column, columns)
    header = [str(name) for name in df.columns]
    try:
        positions = _core.resolve_columns(header, scale, names, prefix)
    except ValueError as error:
        raise ValueError(_python_words(str(error))) from None
    arrays = [_column_arrays(df.iloc[:, position]) for position in positions]
    scored = _core.score_columns(scale, method, level, arrays, len(df), 0)
    names, labels = zip(*_core.result_columns(scale, method, level, prefix))
    # PR and limits come as one block and stay one: no copy to gather them.
    percent = [name for i, name in enumerate(names[:-1]) if i % 4 > 0]
    added = pd.DataFrame(scored["percent"].T, columns=percent, index=df.index, copy=False)
    for slot, (raw, missing) in enumerate(zip(scored["raw"], scored["missing"])):
        added.insert(slot * 4, names[slot * 4], pd.arrays.IntegerArray(raw, missing))
    added[names[-1]] = np.array(scored["error"], dtype=object)
    result = pd.concat([df, added], axis=1)
    labels = dict(zip(names, labels))
    result.attrs = {**df.attrs, "variable_labels": labels, "varnel_summary": scored["summary"]}
    return result


def _column_names(scale: str, gender_column: str, columns: Optional[Mapping[str, str]]) -> dict[str, str]:
    names = {}
    if columns is not None:
        if not isinstance(columns, Mapping):
            raise ValueError(f"columns: expected a mapping of subscale keys to column names, got {columns!r}")
        for key, name in columns.items():
            key = _text(key, "columns").strip().lower()
            if key in names:
                raise ValueError(f"columns: the column for {key!r} is named twice")
            names[key] = str(name)
    gender_column = _text(gender_column, "gender_column")
    needs_gender = any(item["scale"] == scale.strip().lower() and item["gender_selects_norms"] for item in _core.scales())
    if needs_gender and gender_column != "gender":
        if names.get("gender", gender_column) != gender_column:
            raise ValueError(
                f"gender_column: {gender_column!r}, while columns maps gender to {names['gender']!r}"
            )
        names["gender"] = gender_column
    return names
