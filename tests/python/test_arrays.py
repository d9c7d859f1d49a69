# SPDX-License-Identifier: GPL-3.0-or-later
# Spectra made from arrays: every dtype widened to the program's numbers, shapes refused, results read-only.
import decimal
import fractions

import numpy
import pytest

import absinhib
from conftest import DATA, run_batch

# The rows of tests/data/crlf.txt, each exact in every dtype below.
NM = [400, 410, 420]
A0 = [0.5, 0.25, 0]
AT = [1, 0.75, 0.5]
COLUMNS = ["nm", "abs_ini", "abs_sat", "t_ini", "t_sat", "absorbed_ini", "absorbed_sat", "absd_ini",
           "absd_sat", "ratio"]


@pytest.mark.parametrize(
    "convert",
    [
        list,
        tuple,
        lambda v: numpy.array(v, dtype=numpy.float64),
        lambda v: numpy.array(v, dtype=numpy.float32),
        lambda v: numpy.array(v, dtype=numpy.longdouble),
        # Every other element of a longer array: a view whose stride is not the element size.
        lambda v: numpy.repeat(numpy.array(v, dtype=numpy.longdouble), 2)[::2],
    ],
    ids=["list", "tuple", "float64", "float32", "longdouble", "strided"],
)
def test_arrays_give_the_file_s_table(convert):
    run = run_batch("table", DATA / "crlf.txt")
    assert run.status == 0, run.err
    spectrum = absinhib.Spectrum(convert(NM), convert(A0), convert(AT))
    assert spectrum.table().tsv() == run.out
    assert spectrum.file is None and spectrum.notes == [] and len(spectrum) == 3
    read = absinhib.read_spectrum(DATA / "crlf.txt").table()
    made = spectrum.table()
    for name in COLUMNS:
        assert numpy.array_equal(getattr(made, name), getattr(read, name)), name


def test_integer_arrays_are_widened():
    spectrum = absinhib.Spectrum(numpy.array([400, 410], dtype=numpy.int32), numpy.array([1, 2], dtype=numpy.int64),
                                 [2, 3])
    for column in (spectrum.nm, spectrum.a0, spectrum.at):
        assert column.dtype == numpy.longdouble
    assert spectrum.nm.tolist() == [400, 410] and spectrum.a0.tolist() == [1, 2]
    assert len(spectrum.table()) == 2


def test_a_float64_tenth_is_not_the_file_s_tenth(tmp_path):
    # The float64 0.1 is widened as it is; the file's "0.1" is read to the nearest 80-bit number.
    path = tmp_path / "tenth.txt"
    path.write_bytes(b"400\t0.1\t0.2\r\n")
    read = absinhib.read_spectrum(path)
    made = absinhib.Spectrum([400], numpy.array([0.1]), numpy.array([0.2]))
    assert made.a0[0] == numpy.longdouble(0.1)
    assert read.a0[0] == numpy.longdouble("0.1") != made.a0[0]


@pytest.mark.parametrize(
    "nm, a0, at, line",
    [
        ([400, 410], [0.5], [1, 0.75], "nm and a0 differ in length (2 and 1)"),
        ([400], [0.5], [1, 0.75], "nm and at differ in length (1 and 2)"),
        ([[400, 410]], [[0.5, 0.25]], [[1, 0.75]], "nm must be 1-D, not 2-D"),
        (numpy.zeros((2, 2)), numpy.zeros((2, 2)), numpy.zeros((2, 2)), "nm must be 1-D, not 2-D"),
        (NM, A0, numpy.zeros((1, 1, 3)), "at must be 1-D, not 3-D"),
        (400, 0.5, 1, "nm must be 1-D, not a scalar"),
        ([[400, 410], [420]], A0, AT, "nm is not an array of real numbers"),
        (["400", "x"], [0.5, 0.25], [1, 0.75], "nm must hold real numbers, not texts"),
        # numpy would read these texts as numbers, by other rules than the program's.
        (NM, ["0.5", "0.25", "0"], AT, "a0 must hold real numbers, not texts"),
        # numpy would keep the real part.
        (NM, [0.5, 0.25j, 0], AT, "a0 must hold real numbers, not complex ones"),
        (NM, A0, [True, False, True], "at must hold real numbers, not True or False"),
        # numpy would make None a NaN, and read the text.
        (NM, [0.5, None, 0], AT, "a0[1] is not a real number (NoneType)"),
        (numpy.array([400, "410", 420], dtype=object), A0, AT, "nm[1] is not a real number (str)"),
        (NM, numpy.array([0.5, 0.25, 1j], dtype=object), AT, "a0[2] is not a real number (complex)"),
        (NM, [0.5, numpy.nan, 0], AT, "a0[1] is NaN"),
        (NM, numpy.array([0.5, 0.25, numpy.nan], dtype=numpy.float32), AT, "a0[2] is NaN"),
        ([400, 410, numpy.inf], A0, AT, "nm[2] is infinite"),
        (NM, A0, [1, -numpy.inf, 0.5], "at[1] is infinite"),
        # The shapes are questioned before the values.
        ([400, numpy.nan], [0.5], [1, 0.75], "nm and a0 differ in length (2 and 1)"),
    ],
    ids=["short a0", "long at", "2-D lists", "2-D arrays", "3-D at", "scalars", "ragged", "texts",
         "number texts", "complex", "True or False", "None", "object text", "object complex", "NaN",
         "float32 NaN", "infinity", "minus infinity", "length before NaN"],
)
def test_invalid_arrays_are_refused(nm, a0, at, line):
    with pytest.raises(absinhib.OptionError) as caught:
        absinhib.Spectrum(nm, a0, at)
    error = caught.value
    assert type(error) is absinhib.OptionError and isinstance(error, ValueError)
    assert (str(error), error.message, error.meaning, error.file, error.row) == (line, line, line, None, None)


def test_objects_that_are_numbers_are_taken():
    # Python's other real numbers, one by one: widened as numpy widens them.
    spectrum = absinhib.Spectrum(numpy.array([400, fractions.Fraction(410), decimal.Decimal(420)], dtype=object),
                                 A0, [1, numpy.float32(0.75), 0.5])
    assert spectrum.nm.tolist() == NM and spectrum.at.tolist() == AT


def test_results_are_read_only_copies():
    nm = numpy.array(NM, dtype=numpy.longdouble)
    spectrum = absinhib.Spectrum(nm, A0, AT)
    nm[0] = 999
    assert spectrum.nm[0] == 400
    table = spectrum.table()
    arrays = [spectrum.nm, spectrum.a0, spectrum.at] + [getattr(table, name) for name in COLUMNS]
    for array in arrays:
        assert array.dtype == numpy.longdouble and array.shape == (3,)
        assert not array.flags.writeable
        with pytest.raises(ValueError):
            array[0] = 1
    # The table is computed once and its arrays stay as they were.
    assert spectrum.table() is table or numpy.array_equal(spectrum.table().ratio, table.ratio)


def test_empty_spectrum_as_empty_file(tmp_path):
    empty = tmp_path / "empty.txt"
    empty.write_bytes(b"")
    run = run_batch("table", empty)
    spectrum = absinhib.Spectrum([], [], [])
    assert len(spectrum) == 0 and len(spectrum.table()) == 0
    if run.status == 0:
        assert spectrum.table().tsv() == run.out
