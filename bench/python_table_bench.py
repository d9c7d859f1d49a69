# SPDX-License-Identifier: GPL-3.0-or-later
"""The table of a million rows from numpy arrays in the Python module, against the batch command's open.

The batch command's ``table`` of a file is its open (counting pass, arrays, reading pass, every row's
arithmetic: what ``open_bench`` times as "whole open") and then the text. The module's ``table()`` of the
same rows given as arrays makes the ten columns as numbers, without text. Both are timed in one run, on the
file ``open_bench`` makes, best of the repetitions; the goal is a ratio of at most 1.5.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_table_bench.py build/release/bench/open_bench [REPEAT]
"""
import re
import subprocess
import sys
import time

import absinhib

ROWS = 1_000_000


def open_seconds(open_bench):
    """The wall time of the batch command's open of the million-row file, and the file's path."""
    out = subprocess.run([open_bench], check=True, capture_output=True, text=True).stdout
    seconds = float(re.search(r"^whole open\s+([0-9.]+) s wall", out, re.M).group(1))
    path = re.search(r"^file\s+(\S+)", out, re.M).group(1)
    return seconds, path


def main():
    open_bench = sys.argv[1]
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    opens = []
    tables = []
    rows = None
    for _ in range(repeat):
        seconds, path = open_seconds(open_bench)
        opens.append(seconds)
        if rows is None:
            read = absinhib.read_spectrum(path)
            rows = (read.nm, read.a0, read.at)
            assert len(read) == ROWS
        start = time.perf_counter()
        table = absinhib.Spectrum(*rows).table()
        tables.append(time.perf_counter() - start)
        del table
    best_open, best_table = min(opens), min(tables)
    print(f"batch open (whole)     {best_open:.3f} s (best of {repeat})")
    print(f"module Spectrum.table  {best_table:.3f} s (best of {repeat})")
    print(f"ratio                  {best_table / best_open:.2f} (goal: at most 1.5)")


if __name__ == "__main__":
    main()
