"""A study scored partition by partition with Dask, with processes and on a
local cluster, gives what one call on the whole frame gives."""

import numpy as np
import pandas as pd
import pytest

import varnel

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def study() -> pd.DataFrame:
    random = np.random.default_rng(3)
    rows = 4000
    depression = random.integers(0, 22, rows).astype(object)
    depression[random.random(rows) < 0.05] = "n/a"
    depression[17] = "abc"
    anxiety = random.integers(0, 22, rows).astype(float)
    anxiety[random.random(rows) < 0.05] = np.nan
    gender = pd.Categorical(random.choice(["female", "male", "x"], rows, p=[0.5, 0.45, 0.05]))
    return pd.DataFrame({"id": np.arange(rows), "depression": depression, "anxiety": anxiety, "sex": gender})


def _score(frame: pd.DataFrame) -> pd.DataFrame:
    return varnel.score_percentile_ranks(frame, "hads", method="midp", gender_column="sex", prefix="hads_")


def _assert_equal(scored: pd.DataFrame, expected: pd.DataFrame):
    scored.attrs, expected.attrs = {}, {}  # Dask keeps no attrs
    pd.testing.assert_frame_equal(scored, expected)


def test_every_partition_gives_the_same_column_types(study):
    meta = study.iloc[:0]
    words = study.astype({"anxiety": object})  # a partition read with a stray word
    types = [_score(frame).dtypes.iloc[study.shape[1]:] for frame in (meta, study, words, words.iloc[:1])]
    for other in types[1:]:
        pd.testing.assert_series_equal(other, types[0])


def test_the_processes_scheduler_gives_the_one_machine_result(study):
    partitions = dd.from_pandas(study, npartitions=4).map_partitions(_score)
    _assert_equal(partitions.compute(scheduler="processes", num_workers=2), _score(study))


def test_a_local_cluster_gives_the_one_machine_result(study):
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with distributed.Client(cluster):
            partitions = dd.from_pandas(study, npartitions=5).map_partitions(_score)
            pd.testing.assert_series_equal(partitions.dtypes, _score(study).dtypes)  # Dask's meta
            _assert_equal(partitions.compute(), _score(study))
