# SPDX-License-Identifier: GPL-3.0-or-later
# The table and the resampled results: the bytes of absinhib-batch table and results, and its error lines.
import os

import numpy
import pytest

import absinhib
from conftest import DATA, EXAMPLES, error_line, run_batch

SPECTRUM_FILES = sorted(DATA.glob("*.txt")) + [EXAMPLES / "spectrum.txt"]


@pytest.mark.parametrize("mark", [".", ","])
@pytest.mark.parametrize("path", SPECTRUM_FILES, ids=lambda p: p.name)
def test_table_bytes_or_error_as_batch(path, mark):
    run = run_batch("table", "--decimal-mark", mark, path)
    if run.status == 0:
        spectrum = absinhib.read_spectrum(path)
        table = spectrum.table()
        assert table.tsv(decimal_mark=mark) == run.out
        assert len(table) == len(spectrum) == len(table.nm)
        assert spectrum.file == str(path)
        return
    line = error_line(run)
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.read_spectrum(path).table()
    error = caught.value
    assert str(error) == line
    assert error.file == str(path)
    assert line.startswith(f"{path}: ")
    if error.row is None:
        assert not line.startswith(f"{path}: row ")
    else:
        assert line.startswith(f"{path}: row {error.row}: ")
    # The line is "FILE: [row N: ]MEANING (MESSAGE)" where the program has a message of its own.
    assert error.meaning and error.meaning in line
    assert error.message in line


def test_marks_differ_only_in_the_numbers():
    # Spectrum files are read with "." whatever the mark; the mark is the one the texts are written with.
    table = absinhib.read_spectrum(EXAMPLES / "spectrum.txt").table()
    point, comma = table.tsv("."), table.tsv(",")
    assert b"," in comma and comma != point
    assert comma.replace(b",", b".") == point.replace(b",", b".")


@pytest.mark.parametrize(
    "initial, final, step, options",
    [
        (360, 600, 5, []),
        (400, 500, 10, ["--from", "400", "--to", "500", "--step", "10"]),
        ("412.5", "431", 1, ["--from", "412.5", "--to", "431", "--step", "1"]),
        # The window's field takes the step between 1 and 10000.
        (300, 700, 0, ["--from", "300", "--to", "700", "--step", "0"]),
        (300, 700, 20000, ["--from", "300", "--to", "700", "--step", "20000"]),
        (300, 700, 2**31 - 1, ["--from", "300", "--to", "700", "--step", "10000"]),
        (300, 700, -(2**31), ["--from", "300", "--to", "700", "--step", "1"]),
        (400, 500, numpy.int16(20), ["--from", "400", "--to", "500", "--step", "20"]),
        (400, 500, " +20", ["--from", "400", "--to", "500", "--step", " +20"]),
        # A range beyond the table, and one run backwards.
        (100, 1000, 50, ["--from", "100", "--to", "1000", "--step", "50"]),
        (500, 400, 5, ["--from", "500", "--to", "400", "--step", "5"]),
    ],
)
def test_results_bytes_as_batch(initial, final, step, options):
    path = EXAMPLES / "spectrum.txt"
    run = run_batch("results", *options, path)
    table = absinhib.read_spectrum(path).table()
    assert run.status == 0, run.err
    assert table.results_tsv(initial, final, step) == run.out


@pytest.mark.parametrize(
    "initial, final, step, option, value",
    [
        # A step whose text is no whole number of 32 bits, as --step refuses it, however the field would
        # take it.
        (300, 700, 10**30, "--step", "1000000000000000000000000000000"),
        (300, 700, -(10**30), "--step", "-1000000000000000000000000000000"),
        (300, 700, 2**31, "--step", "2147483648"),
        (300, 700, numpy.uint64(2**64 - 1), "--step", "18446744073709551615"),
        (300, 700, 2.5, "--step", "2.5"),
        ("inf", 700, 5, "--from", "inf"),
        (300, "nan", 5, "--to", "nan"),
        (300, "1e5000", 5, "--to", "1e5000"),
    ],
)
def test_results_refused_as_batch(initial, final, step, option, value):
    run = run_batch("results", f"{option}={value}", EXAMPLES / "spectrum.txt")
    assert run.status == 2
    line = run.err.splitlines()[0]
    keyword = {"--from": "initial_nm", "--to": "final_nm", "--step": "nm_interval"}[option]
    with pytest.raises(absinhib.OptionError) as caught:
        absinhib.read_spectrum(EXAMPLES / "spectrum.txt").table().results_tsv(initial, final, step)
    assert str(caught.value) == line.replace(f"absinhib-batch: {option}:", f"{keyword}:")


def test_results_with_comma_mark_reads_texts_in_it():
    path = EXAMPLES / "spectrum.txt"
    run = run_batch("results", "--decimal-mark", ",", "--from", "400,0", "--to", "4,2e2", "--step", "2", path)
    assert run.status == 0, run.err
    table = absinhib.read_spectrum(path).table()
    assert table.results_tsv("400,0", "4,2e2", 2, decimal_mark=",") == run.out
    assert run.out.count(b"\r\n") == 12 and b"0,1301" in run.out


def test_file_name_of_other_bytes_than_utf8(tmp_path):
    # Python names such a file with escaped bytes (os.fsdecode); the batch takes the bytes as they are.
    path = tmp_path / os.fsdecode(b"caf\xe9.txt")
    path.write_bytes((DATA / "crlf.txt").read_bytes())
    run = run_batch("table", os.fsencode(path))
    assert run.status == 0, run.err
    spectrum = absinhib.read_spectrum(path)
    assert spectrum.table().tsv() == run.out
    assert (spectrum.file, repr(spectrum)) == (str(path), f"<absinhib.Spectrum of 3 rows from {path}>")
    lamp = tmp_path / os.fsdecode(b"l\xe9d.txt")
    lamp.write_bytes((EXAMPLES / "led-450nm.txt").read_bytes())
    source = absinhib.read_source(lamp)
    assert (source.file, repr(source)) == (str(lamp), f"<absinhib.Source of 121 points from {lamp}>")


def test_to_pandas_keeps_the_columns_and_their_values():
    table = absinhib.read_spectrum(EXAMPLES / "spectrum.txt").table()
    frame = table.to_pandas()
    assert list(frame.columns) == ["nm", "abs_ini", "abs_sat", "t_ini", "t_sat", "absorbed_ini", "absorbed_sat",
                                   "absd_ini", "absd_sat", "ratio"]
    assert len(frame) == len(table)
    for name in frame.columns:
        column = frame[name].to_numpy()
        assert column.dtype == numpy.longdouble, name
        assert numpy.array_equal(column, getattr(table, name)), name
