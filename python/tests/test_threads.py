"""The pool's thread count: the threads argument, the default from the CPUs
the process may use, and a system that starts fewer threads than asked."""

import os
import shutil
import subprocess
import sys
import textwrap

import numpy as np
import pandas as pd
import pytest

import varnel
from varnel import _core


def _study(rows: int) -> pd.DataFrame:
    random = np.random.default_rng(5)
    scores = {key: random.integers(0, 22, rows) for key in ("depression", "anxiety", "stress")}
    return pd.DataFrame({"id": np.arange(rows), **scores})


def _in_child(script: str, *prefix: str, arguments=()) -> subprocess.CompletedProcess:
    return subprocess.run([*prefix, sys.executable, "-c", textwrap.dedent(script), *arguments],
                          capture_output=True, text=True, timeout=300, check=False)


def test_any_thread_count_scores_as_one():
    study = _study(90_001)
    one = varnel.score_percentile_ranks(study, "dass21", threads=1)
    for threads in (3, 64):
        pd.testing.assert_frame_equal(varnel.score_percentile_ranks(study, "dass21", threads=threads), one)


@pytest.mark.parametrize("threads", [0, -1, 1025, 2.0, True, "4"])
def test_a_thread_count_out_of_range_is_refused(threads):
    with pytest.raises(ValueError, match="threads: expected a whole number from 1 to 1024"):
        varnel.score_percentile_ranks(_study(3), "dass21", threads=threads)


@pytest.mark.skipif(shutil.which("taskset") is None, reason="needs taskset")
def test_the_default_is_the_cpus_of_the_affinity_mask():
    script = """
        from varnel import _core
        print(_core._row_ranges(1_000_000, 0)[1])
    """
    run = _in_child(script, "taskset", "-c", "0")
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["1"]


SCORE_UNDER_LIMIT = """
    import os, subprocess, sys
    import numpy as np, pandas as pd
    import varnel
    random = np.random.default_rng(5)
    study = pd.DataFrame({key: random.integers(0, 22, 200_000) for key in ("depression", "anxiety", "stress")})
    serial = varnel.score_percentile_ranks(study, "dass21", threads=1)
    if len(sys.argv) > 1:
        with open("/proc/self/statm") as statm:
            used = int(statm.read().split()[0]) * os.sysconf("SC_PAGE_SIZE")
        limit = used + int(sys.argv[1])
        subprocess.run(["prlimit", f"--pid={os.getpid()}", f"--as={limit}:{limit}"], check=True)
    pooled = varnel.score_percentile_ranks(study, "dass21", threads=64)
    pd.testing.assert_frame_equal(pooled, serial)
    print("same")
"""


def _can_drop_to_nobody() -> bool:
    if shutil.which("setpriv") is None or shutil.which("prlimit") is None or os.geteuid() != 0:
        return False
    return subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"],
                          check=False).returncode == 0


@pytest.mark.skipif(not _can_drop_to_nobody(), reason="needs root, setpriv and prlimit")
@pytest.mark.parametrize("processes", [1, 4])
def test_threads_the_process_limit_refuses_leave_their_rows_to_the_calling_thread(processes):
    # Root ignores RLIMIT_NPROC; nobody may start no thread (1) or a few (4)
    # beside its own. OpenBLAS must not try to at import.
    nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
              "prlimit", f"--nproc={processes}", "env", "OPENBLAS_NUM_THREADS=1"]
    run = _in_child(SCORE_UNDER_LIMIT, *nobody)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["same"]


@pytest.mark.skipif(shutil.which("prlimit") is None, reason="needs prlimit")
def test_an_address_space_limit_leaves_room_for_the_rows():
    # 64 threads' stacks alone would take 512 MiB.
    run = _in_child(SCORE_UNDER_LIMIT, arguments=[str(96 << 20)])
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["same"]
