"""The built varnel-score, which the package's output is compared with."""

import io
import os
import subprocess

import pandas as pd
import pytest


class VarnelScore:
    """Runs varnel-score in the C locale, as the package formats numbers."""

    def __init__(self, path: str):
        self.path = path

    def run(self, *arguments: str, check: bool = True) -> subprocess.CompletedProcess:
        environment = {**os.environ, "LC_ALL": "C"}
        return subprocess.run(
            [self.path, *arguments], capture_output=True, text=True, env=environment, check=check
        )

    def csv(self, *arguments: str, **read_options) -> pd.DataFrame:
        return pd.read_csv(io.StringIO(self.run(*arguments).stdout), **read_options)


@pytest.fixture(scope="session")
def varnel_score() -> VarnelScore:
    path = os.environ.get("VARNEL_SCORE")
    if not path:
        pytest.skip("VARNEL_SCORE names no varnel-score to compare with (make python-test sets it)")
    if not os.access(path, os.X_OK):
        pytest.fail(f"VARNEL_SCORE={path} is not an executable")
    return VarnelScore(path)
