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


def raises_of(member):
    """The exceptions a docstring's Raises section names, in its order."""
    lines = (member.__doc__ or "").splitlines()
    names = []
    for i, line in enumerate(lines[:-1]):
        if line == "Raises" and set(lines[i + 1]) == {"-"}:
            for entry in lines[i + 2:]:
                if set(entry) == {"-"}:
                    # The underline of the next section, whose title was taken for an entry.
                    names.pop()
                    break
                if entry and not entry.startswith(" "):
                    names.append(entry)
            break
    return names
