# SPDX-License-Identifier: GPL-3.0-or-later
# The module against absinhib-batch: the batch's path and the source tree come from the ctest entry.
import os
import pathlib
import subprocess
from dataclasses import dataclass

import pytest

BATCH = os.environ.get("ABSINHIB_BATCH", "")
SOURCE = pathlib.Path(os.environ.get("ABSINHIB_SOURCE", pathlib.Path(__file__).resolve().parents[2]))
DATA = SOURCE / "tests" / "data"
EXAMPLES = SOURCE / "examples"


@dataclass
class Outcome:
    status: int
    out: bytes
    err: str


def run_batch(*args, stdin=None):
    """absinhib-batch with these arguments: its exit status, standard output and standard error."""
    assert BATCH, "ABSINHIB_BATCH names the batch program"
    args = [a if isinstance(a, (bytes, os.PathLike)) else str(a) for a in args]
    done = subprocess.run([BATCH, *args], input=stdin, capture_output=True, check=False)
    return Outcome(done.returncode, done.stdout, done.stderr.decode())


def error_line(outcome):
    """The single error line of a failed run, without its line end."""
    assert outcome.status == 1, outcome.err
    assert outcome.err.endswith("\n") and outcome.err.count("\n") == 1, outcome.err
    return outcome.err[:-1]


@pytest.fixture(scope="session")
def batch():
    return run_batch
