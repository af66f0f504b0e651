"""Percentile ranks with interval estimates for mood scales, in pandas and NumPy.

The numbers are those of the Varnel windows and of ``varnel-score``, computed by
the same C++ core: ``score_percentile_ranks`` scores a study's data frame as
``varnel-score batch`` scores a study file, ``conversion_table`` gives what
``varnel-score table --format csv`` prints and ``case_report`` what
``varnel-score report`` prints. ``read_norms`` reads a scale of one's own from
a norms file, and ``build_norms`` counts one from a normative sample's data
frame as ``varnel-score norms build`` counts a file; every function takes
their result where it takes a scale's name.
"""

from __future__ import annotations

import numbers
import os
import re
import sys
from collections.abc import Mapping, Sequence
from importlib import metadata
from typing import NamedTuple, Optional, Union

import numpy as np
import pandas as pd

from . import _core

try:
    __version__ = metadata.version("varnel")
except metadata.PackageNotFoundError:  # imported from a build folder
    __version__ = "unknown"

__all__ = [
    "Norms",
    "PercentileRanks",
    "build_norms",
    "case_report",
    "conversion_table",
    "percentile_ranks",
    "read_norms",
    "scales",
    "score_percentile_ranks",
]

class PercentileRanks(NamedTuple):
    """Percentile rank and interval limits, in percent, one per raw score."""

    pr: np.ndarray
    lower: np.ndarray
    upper: np.ndarray


class Norms:
    """A scale read from a norms file by ``read_norms`` or counted by ``build_norms``.

    Every function that takes a scale's name takes a ``Norms`` too. Its
    normative groups, where it has several, are named as the HADS's genders
    are: by label or code, any case, in ``gender``/``group`` arguments and in
    a study's group column.
    """

    __slots__ = ("_scale",)

    def __init__(self, scale: _core.Scale):
        self._scale = scale

    @property
    def key(self) -> str:
        """The scale's key, as the file names it."""
        return self._scale.key

    @property
    def title(self) -> str:
        """The scale's title, as reports name it."""
        return self._scale.title

    @property
    def subscales(self) -> tuple[str, ...]:
        """The column keys of the subscales, then of the composite if any."""
        return tuple(self._scale.subscales)

    @property
    def grouping(self) -> Optional[str]:
        """What the groups are ("gender"): the default name of a study's group column; None without groups."""
        return self._scale.grouping or None

    @property
    def groups(self) -> tuple[str, ...]:
        """The labels of the normative groups; empty where one sample serves every case."""
        return tuple(self._scale.groups)

    def __repr__(self) -> str:
        groups = f", {self.grouping} {'/'.join(self.groups)}" if self.groups else ""
        return f"<Norms {self.key!r}: {self.title} ({', '.join(self.subscales)}{groups})>"

    # Dask's workers and multiprocessing get the scale as the norms file's text.
    def __reduce__(self):
        return _norms_from_text, (self._scale.norms_file_text(), self.key)


def _norms_from_text(text: bytes, name: str) -> Norms:
    return Norms(_core.read_norms(text, name))


def read_norms(path: Union[str, os.PathLike]) -> Norms:
    """Read a norms file (JSON; see the repository's README, "Norms files").

    A file the program cannot use raises ValueError with one message naming
    the file and the place in it (a JSON pointer, or a line and column).
    """
    name = os.fspath(path)
    # One byte past the largest norms file is enough for the core to refuse a
    # larger one (or a device that never ends).
    with open(name, "rb") as file:
        text = file.read(_core.largest_norms_file + 1)
    return Norms(_core.read_norms(text, os.fsdecode(name)))


_Scale = Union[str, Norms]


def _scale(scale: object) -> _core.Scale:
    if isinstance(scale, Norms):
        return scale._scale
    if not isinstance(scale, str):
        raise ValueError(f"scale: expected a scale's name or a Norms from read_norms(), got {scale!r}")
    return _core.scale(scale)


def _text(value: object, argument: str) -> str:
    if not isinstance(value, str):
        raise ValueError(f"{argument}: expected a string, got {value!r}")
    return value


def _level(level: object) -> int:
    if isinstance(level, bool) or not isinstance(level, (int, float, np.integer, np.floating)):
        raise ValueError(f"level: expected 95 or 90, got {level!r}")
    return _core.level(float(level))


def _group(scale: _core.Scale, gender: Optional[str], group: Optional[str]) -> tuple[Optional[str], str]:
    """The group argument given (``group`` is ``gender``'s general name) and
    its name for messages: the one given, else the one that fits the scale."""
    if gender is not None and group is not None:
        raise ValueError("group: give the group as gender= or as group=, not both")
    if gender is not None or group is not None:
        argument = "gender" if group is None else "group"
    else:
        argument = "gender" if scale.grouping in ("", "gender") else "group"
    value = gender if group is None else group
    return (None if value is None else _text(value, argument)), argument


def scales() -> pd.DataFrame:
    """The scales and their subscales, from the core's catalogue.

    One row per subscale, and one for the composite where the scale has one:
    ``scale`` (the key the other functions take), ``title``, ``subscale`` (its
    column key, as study files and tables name it), ``name`` (as reports name
    it), ``caption`` (the score field's caption; empty for the composite),
    ``lowest`` and ``highest`` (the range of raw scores), ``composite`` and
    ``gender_selects_norms`` (whether the scale needs a gender).
    """
    return pd.DataFrame(_core.scales())


def conversion_table(
    scale: _Scale,
    method: str = "bayesian",
    level: int = 95,
    gender: Optional[str] = None,
    *,
    group: Optional[str] = None,
) -> pd.DataFrame:
    """Every raw score of every subscale with its counts, PR and limits.

    Equal to ``varnel-score table --scale SCALE --method METHOD --level LEVEL
    [--gender GENDER] --format csv`` read with ``pandas.read_csv``: columns
    subscale, raw, count_at, count_below, pr, lower, upper (percent, with the
    four decimals the table prints).

    ``scale`` is a scale's key or a ``Norms`` from ``read_norms``.
    ``gender`` ("female", "male", "f" or "m") is needed where it selects the
    norms (the HADS); for a scale from a norms file with groups, ``group``
    (or ``gender``) names one by its label or code, any case.
    """
    scale = _scale(scale)
    group, argument = _group(scale, gender, group)
    return pd.DataFrame(_core.table(scale, _text(method, "method"), _level(level), group, argument))


def case_report(
    scale: _Scale,
    scores: Sequence[object],
    gender: Optional[str] = None,
    method: str = "bayesian",
    level: int = 95,
    list_summary: bool = True,
    notes: str = "",
    *,
    group: Optional[str] = None,
) -> str:
    """The report of one case, as ``varnel-score report`` prints it.

    ``scores`` holds one raw score per score field in the worksheet's order
    (depression, anxiety, stress for the DASS forms); None or NaN is a blank
    field, and a text is read as the worksheet reads its field. ``notes`` are
    the user's notes, a new line at every line break. Entries the worksheet
    refuses raise ValueError with its message. ``scale`` and ``group`` are
    as for ``conversion_table``.
    """
    if isinstance(scores, (str, bytes)) or not isinstance(scores, (Sequence, np.ndarray, pd.Series)):
        raise ValueError(f"scores: expected a sequence of scores, got {scores!r}")
    items = [None if _is_missing(score) else score for score in scores]
    notes_lines = re.split(r"\r\n|\r|\n", _text(notes, "notes"))
    if notes_lines and notes_lines[-1] == "":
        notes_lines.pop()  # a closing line break opens no empty line
    scale = _scale(scale)
    group, argument = _group(scale, gender, group)
    return _core.case_report(
        scale,
        items,
        group,
        argument,
        _text(method, "method"),
        _level(level),
        bool(list_summary),
        notes_lines,
    )


def percentile_ranks(
    scale: _Scale,
    subscale: str,
    raw: object,
    method: str = "bayesian",
    level: int = 95,
    gender: Optional[str] = None,
    *,
    group: Optional[str] = None,
) -> PercentileRanks:
    """Percentile ranks and interval limits of raw scores of one subscale.

    ``raw`` is anything NumPy reads as numbers (an array, a list, a Series).
    The result holds three float arrays of raw's shape: PR, lower and upper
    limit in percent, at full precision (the numbers of ``varnel-score``'s JSON
    output). A score with a fraction is cut to a whole number, as an entry is;
    NaN and scores outside the subscale's range give NaN. ``subscale`` is a
    column key of ``scales()`` ("depression"; "gpd" for the composite) or of
    a ``Norms``' ``subscales``. ``scale`` and ``group`` are as for
    ``conversion_table``.
    """
    scale = _scale(scale)
    subscale = _text(subscale, "subscale")
    group, argument = _group(scale, gender, group)
    values = _numbers(raw)
    ranks = _core.percentile_ranks(
        scale,
        subscale,
        values.ravel(),
        group,
        argument,
        _text(method, "method"),
        _level(level),
    )
    return PercentileRanks(*(column.reshape(values.shape) for column in ranks))


def _threads(threads: object) -> int:
    """The pool's thread count; 0 lets it take the CPUs the process may use."""
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)) or not 1 <= threads <= 1024:
        raise ValueError(f"threads: expected a whole number from 1 to 1024, got {threads!r}")
    return int(threads)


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
    scale: _Scale,
    method: str = "bayesian",
    level: int = 95,
    gender_column: Optional[str] = None,
    columns: Optional[Mapping[str, str]] = None,
    prefix: str = "",
    *,
    group_column: Optional[str] = None,
    threads: Optional[int] = None,
) -> pd.DataFrame:
    """Score every row of a study, as ``varnel-score batch`` scores a file.

    Returns a new frame: ``df``'s columns, then for every subscale and the
    composite ``<subscale>_raw`` (Int64), ``<subscale>_pr``, ``_lower`` and
    ``_upper`` (float, percent, with the four decimals batch writes; NaN where
    the slot was not scored) and ``error`` (string dtype: batch's message for
    the row, ``<NA>`` where every entered field was scored, so that ``isna()``
    finds the clean rows), each name behind ``prefix``.

    Score columns are found by their key (``scales()``'s ``subscale``), case
    ignored; ``columns`` maps keys to the study's own names, as
    ``--column KEY=NAME`` does, and ``gender_column`` names the gender column
    where the scale needs one (the HADS; "gender" by default). For a ``Norms``
    with groups, ``group_column`` (or ``gender_column``) names the column that
    holds each row's group, by default the one named as the grouping is
    (``Norms.grouping``), as ``--group-column`` does. A cell is read as batch reads a CSV
    cell: NaN, None and NA are blanks, missing codes (".", "NA", "-") too, a
    stray word in a text column gets the row its message, categories count by
    their labels. Every call gives the same column types, so the function
    scores a Dask data frame partition by partition
    (``ddf.map_partitions(score_percentile_ranks, "dass21")``).

    The rows are spread over ``threads`` threads, by default one per CPU
    this process may use (its affinity mask and its cgroup's CPU quota);
    where the system starts fewer, the rest run on the calling thread, with
    the same result.

    The frame's ``attrs`` gain ``variable_labels`` (name to label of each added
    column) and ``varnel_summary`` (batch's closing line).

    Raises ValueError for an unknown scale, method or level, a column that is
    missing, named twice or already among the added ones, a mapping the
    scale has no use for, or a thread count that is not from 1 to 1024.
    """
    if not isinstance(df, pd.DataFrame):
        raise ValueError(f"df: expected a pandas DataFrame, got {type(df).__name__}")
    scale = _scale(scale)
    method = _text(method, "method")
    level = _level(level)
    prefix = _text(prefix, "prefix")
    pairs = _column_pairs(columns)
    if gender_column is not None and group_column is not None:
        raise ValueError("group_column: give the group column as gender_column= or as group_column=, not both")
    argument = "gender_column" if group_column is None else "group_column"
    column = gender_column if group_column is None else group_column
    column = None if column is None else _text(column, argument)
    header = [str(name) for name in df.columns]
    positions = _core.resolve_columns(header, scale, pairs, column, argument, prefix)
    arrays = [_column_arrays(df.iloc[:, position]) for position in positions]
    scored = _core.score_columns(scale, method, level, arrays, len(df), _threads(threads))
    names, labels = zip(*_core.result_columns(scale, method, level, prefix))
    # PR and limits come as one block and stay one: no copy to gather them.
    percent = [name for i, name in enumerate(names[:-1]) if i % 4 > 0]
    added = pd.DataFrame(scored["percent"].T, columns=percent, index=df.index, copy=False)
    for slot, (raw, missing) in enumerate(zip(scored["raw"], scored["missing"])):
        added.insert(slot * 4, names[slot * 4], pd.arrays.IntegerArray(raw, missing))
    errors = np.full(len(df), pd.NA, dtype=object)
    errors[scored["error_rows"]] = scored["error_texts"]
    added[names[-1]] = pd.arrays.StringArray(errors)
    result = pd.concat([df, added], axis=1)
    labels = dict(zip(names, labels))
    result.attrs = {**df.attrs, "variable_labels": labels, "varnel_summary": scored["summary"]}
    return result


def _column_pairs(columns: Optional[Mapping[str, str]]) -> list[tuple[str, str]]:
    """columns= as (key, name) pairs; the core reads the keys."""
    if columns is None:
        return []
    if not isinstance(columns, Mapping):
        raise ValueError(f"columns: expected a mapping of subscale keys to column names, got {columns!r}")
    return [(_text(key, "columns"), str(name)) for key, name in columns.items()]


def _optional_text(value: object, argument: str) -> Optional[str]:
    return None if value is None else _text(value, argument)


def _whole(value: object, argument: str) -> int:
    """A subscale's bound: a whole number (2.0 too), not a bool."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real) or value != int(value) \
            or abs(value) > 1_000_000_000:
        raise ValueError(f"{argument}: lowest and highest must be whole numbers, got {value!r}")
    return int(value)


def _subscales(subscales: object) -> list[tuple[str, str, int, int]]:
    """subscales= as (key, name, lowest, highest) tuples, from tuples or a frame."""
    if subscales is None:
        return []
    if isinstance(subscales, pd.DataFrame):
        missing = [name for name in ("key", "name", "lowest", "highest") if name not in subscales.columns]
        if missing:
            raise ValueError("subscales: a data frame of subscales needs the columns key, name, lowest and "
                             f"highest; it has no {', '.join(missing)}")
        rows = subscales[["key", "name", "lowest", "highest"]].itertuples(index=False, name=None)
    elif isinstance(subscales, (str, bytes)) or not isinstance(subscales, Sequence):
        raise ValueError("subscales: expected (key, name, lowest, highest) tuples or a data frame of them, "
                         f"got {subscales!r}")
    else:
        rows = subscales
    described = []
    for row in rows:
        if isinstance(row, (str, bytes)) or not isinstance(row, Sequence) or len(row) != 4:
            raise ValueError(f"subscales: each subscale is a (key, name, lowest, highest) tuple, not {row!r}")
        key, name, lowest, highest = row
        described.append((_text(key, "subscales"), _text(name, "subscales"),
                          _whole(lowest, "subscales"), _whole(highest, "subscales")))
    return described


def _composite(composite: object) -> Optional[tuple[str, str]]:
    if composite is None:
        return None
    if isinstance(composite, (str, bytes)) or not isinstance(composite, Sequence) or len(composite) != 2:
        raise ValueError(f"composite: expected its key and name, ('total', 'Total'), got {composite!r}")
    return _text(composite[0], "composite"), _text(composite[1], "composite")


def _keys(keys: object, argument: str) -> list[str]:
    """A list of subscale keys; one key alone is a list of one."""
    if keys is None:
        return []
    if isinstance(keys, str):
        return [keys]
    if not isinstance(keys, (Sequence, set, frozenset)):
        raise ValueError(f"{argument}: expected subscale keys, got {keys!r}")
    return [_text(key, argument) for key in keys]


def _reliability(reliability: object) -> list[tuple[str, float]]:
    if reliability is None:
        return []
    if not isinstance(reliability, Mapping):
        raise ValueError(f"reliability: expected a mapping of subscale keys to numbers, got {reliability!r}")
    values = []
    for key, value in reliability.items():
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise ValueError(f"reliability: the reliability of {key!r} must be a number, got {value!r}")
        values.append((_text(key, "reliability"), float(value)))
    return values


def build_norms(
    data: pd.DataFrame,
    title: Optional[str] = None,
    subscales: object = None,
    composite: Optional[tuple[str, str]] = None,
    low_ranks_of_concern: Optional[Sequence[str]] = None,
    like: Optional[str] = None,
    key: Optional[str] = None,
    group_column: Optional[str] = None,
    reliability: Optional[Mapping[str, float]] = None,
    columns: Optional[Mapping[str, str]] = None,
    path: Union[str, os.PathLike, None] = None,
    quiet: bool = False,
) -> Norms:
    """Count a normative sample into norms, as ``varnel-score norms build`` counts a file.

    The norms hold the frequency tables of every subscale (and of the
    composite) in each normative group, with the sample's mean, median,
    standard deviation and observed range. On the same data the norms file is
    the one ``varnel-score norms build`` writes, byte for byte. The result is
    a ``Norms``, as ``read_norms`` gives, which every function takes in place
    of a scale's name.

    The scale is one of the user's own or a built-in one's shape:

    - ``subscales``: one to three subscales in field order, as
      ``(key, name, lowest, highest)`` tuples (``lowest`` to ``highest`` the
      range of raw scores), or a data frame with those columns; with
      ``title`` (the scale's title in reports), ``composite`` (``(key,
      name)`` of the subscales' sum, whose range is the sum of theirs) and
      ``low_ranks_of_concern`` (the keys of the subscales whose low scores
      are the ones of concern, as the PANAS's positive affect);
    - ``like``: a built-in scale's key ("dass21"), whose subscales the norms
      take.

    ``key`` is the norms' key; by default the title in lower case with every
    run of characters other than letters and digits turned into "-" (with
    ``like``: "<like>-own"). ``group_column`` names the column holding each
    row's normative group: one group per distinct code, a number by its
    digits (1.0 is "1"), a category by its label; without it, one sample.
    ``reliability`` gives subscales' reliabilities by key (``{"worry":
    0.89}``), and ``columns`` the sample's own names for the subscales'
    columns by key, as in ``score_percentile_ranks``.

    Columns are read as ``score_percentile_ranks`` reads them: numbers by
    their values, text as a CSV cell, categories by their labels, NaN, None
    and NA blank. A row with a blank or missing score or group is left out
    whole, so that every table sums to its group's size.

    ``path``, where given, is where the norms file is written. Unless
    ``quiet``, a line on standard error tells how many rows were counted and
    left out, as ``norms build`` tells it.

    Raises ValueError naming the argument that cannot be used, a missing
    column, or the row and column of a score that is no whole number in its
    subscale's range ("row 3, column worry: ...").
    """
    if not isinstance(data, pd.DataFrame):
        raise ValueError(f"data: expected a pandas DataFrame, got {type(data).__name__}")
    if not isinstance(quiet, (bool, np.bool_)):
        raise ValueError(f"quiet: expected True or False, got {quiet!r}")
    if path is not None and not isinstance(path, (str, os.PathLike)):
        raise ValueError(f"path: expected a file's path, got {path!r}")
    arguments = _core.NormsArguments(
        _optional_text(like, "like"),
        _subscales(subscales),
        _composite(composite),
        _keys(low_ranks_of_concern, "low_ranks_of_concern"),
        _optional_text(key, "key"),
        _optional_text(title, "title"),
        _optional_text(group_column, "group_column"),
        _column_pairs(columns),
        _reliability(reliability),
    )
    header = [str(name) for name in data.columns]
    positions = _core.norms_columns(arguments, header)
    arrays = [_column_arrays(data.iloc[:, position]) for position in positions if position >= 0]
    name = "" if path is None else os.fsdecode(os.fspath(path))
    built = _core.build_norms(arguments, header, arrays, len(data), name)
    if path is not None:
        with open(path, "wb") as file:
            file.write(built["text"])
    if not quiet:
        print(built["count_line"], file=sys.stderr)
    return Norms(built["scale"])
