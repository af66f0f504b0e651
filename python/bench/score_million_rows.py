#!/usr/bin/env python3
"""Scoring 1,000,000 rows: the package on a data frame in memory against the
whole varnel-score batch process on the same rows as CSV, and against what a
researcher would write otherwise (pandas.merge with a conversion table).

The package's call must take at most twice as long as the varnel-score
process; the script exits with 1 when it does not. Each figure is the median
of RUNS runs. VARNEL_SCORE names the varnel-score to run.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import varnel

ROWS = 1_000_000
RUNS = 3
SCALE = "dass21"
SUBSCALES = ["depression", "anxiety", "stress"]


def study() -> pd.DataFrame:
    """Whole scores with 5 % blanks (float columns, as pandas reads them)."""
    random = np.random.default_rng(1)
    columns = {"id": np.arange(ROWS)}
    for subscale in SUBSCALES:
        scores = random.integers(0, 22, ROWS).astype(float)
        scores[random.random(ROWS) < 0.05] = np.nan
        columns[subscale] = scores
    return pd.DataFrame(columns)


def median_seconds(run) -> float:
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def merge_baseline(frame: pd.DataFrame, table: pd.DataFrame) -> pd.DataFrame:
    """PR and limits by a merge per subscale, the composite where all are there."""
    scored = frame.copy()
    scored["gpd"] = frame[SUBSCALES].sum(axis=1, min_count=len(SUBSCALES))
    for subscale in SUBSCALES + ["gpd"]:
        rows = table[table.subscale == subscale][["raw", "pr", "lower", "upper"]]
        rows = rows.add_prefix(subscale + "_").rename(columns={subscale + "_raw": subscale})
        scored = scored.merge(rows.astype({subscale: "float64"}), on=subscale, how="left")
    return scored


def main() -> int:
    frame = study()
    varnel_score = os.environ.get("VARNEL_SCORE", "build/bin/varnel-score")
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "study.csv")
        frame.to_csv(source, index=False)
        command = [varnel_score, "batch", source, "--scale", SCALE, "-o", os.path.join(folder, "scored.csv")]
        process = median_seconds(lambda: subprocess.run(command, check=True, capture_output=True))
    package = median_seconds(lambda: varnel.score_percentile_ranks(frame, SCALE))
    text_frame = frame.astype({subscale: object for subscale in SUBSCALES})
    package_text = median_seconds(lambda: varnel.score_percentile_ranks(text_frame, SCALE))
    table = varnel.conversion_table(SCALE)
    merge = median_seconds(lambda: merge_baseline(frame, table))

    print(f"{ROWS:,} rows of the {SCALE}, median of {RUNS} runs:")
    print(f"  varnel-score batch, whole process on the CSV  {process:7.3f} s")
    print(f"  score_percentile_ranks, float columns         {package:7.3f} s  ({package / process:.2f} x)")
    print(f"  score_percentile_ranks, object columns        {package_text:7.3f} s  ({package_text / process:.2f} x)")
    print(f"  pandas.merge with a conversion table          {merge:7.3f} s  ({merge / process:.2f} x)")
    if package > 2 * process:
        print("score_percentile_ranks takes more than twice as long as varnel-score batch")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
