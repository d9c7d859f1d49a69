# SPDX-License-Identifier: GPL-3.0-or-later
# Every kind of failure raised with its parts, str() the line absinhib-batch writes for it.
import math
import os

import numpy
import pytest

import absinhib
from conftest import DATA, EXAMPLES, error_line, raises_of, run_batch

SPECTRUM = EXAMPLES / "spectrum.txt"
KINETICS = EXAMPLES / "series-kinetics.csv"
# A list that holds itself: read to no end, it would exhaust the stack.
SELF_HOLDING = [1]
SELF_HOLDING.append(SELF_HOLDING)
LED = EXAMPLES / "led-450nm.txt"


class PathLike:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


def test_kinds():
    for kind in (absinhib.SpectrumError, absinhib.InstrumentFileError, absinhib.WeightingError,
                 absinhib.OptionError, absinhib.OptionTypeError):
        assert issubclass(kind, absinhib.Error) and issubclass(kind, Exception)
    assert issubclass(absinhib.OptionError, ValueError)
    assert issubclass(absinhib.OptionTypeError, absinhib.OptionError)
    assert issubclass(absinhib.OptionTypeError, TypeError)
    assert not issubclass(absinhib.OptionError, TypeError)
    assert not issubclass(absinhib.SpectrumError, ValueError)
    error = absinhib.Error("a line")
    assert (str(error), error.message, error.meaning, error.file, error.row) == ("a line", "", "", None, None)


@pytest.mark.parametrize(
    "name, content",
    [
        ("missing.txt", None),
        ("text.txt", b"400\t0.5\t1\r\n410\tx\t0.75\r\n"),
        ("nan.txt", b"400\t0.5\t1\r\n410\tnan\t0.75\r\n"),
        ("overflow.txt", b"400\t0.5\t1\r\n410\t1e5000\t0.75\r\n"),
    ],
)
def test_spectrum_error_parts(tmp_path, name, content):
    path = tmp_path / name
    if content is not None:
        path.write_bytes(content)
    line = error_line(run_batch("table", path))
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.read_spectrum(path)
    error = caught.value
    assert str(error) == line
    assert error.file == str(path)
    assert error.row == (None if content is None else 2)
    assert error.meaning in line and error.message in line


def test_streams_read_once_and_bounded(tmp_path):
    # A named pipe reads as the file it carries; a device that never ends is refused, as the batch refuses
    # it; a last line of NULs is a row of zeros, which fails.
    import os
    import threading

    fifo = tmp_path / "pipe.txt"
    os.mkfifo(fifo)
    writer = threading.Thread(target=lambda: fifo.write_bytes(SPECTRUM.read_bytes()))
    writer.start()
    assert absinhib.read_spectrum(fifo).table().tsv() == absinhib.read_spectrum(SPECTRUM).table().tsv()
    writer.join()
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.read_spectrum("/dev/zero")
    assert str(caught.value) == error_line(run_batch("table", "/dev/zero"))
    assert str(caught.value) == "/dev/zero: more than 512 MB: not a spectrum file"
    nuls = tmp_path / "nuls.txt"
    nuls.write_bytes(b"400 1 0.5\r\n\0\0\0")
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.read_spectrum(nuls)
    assert caught.value.row == 2
    assert str(caught.value) == error_line(run_batch("table", nuls))


def test_row_arithmetic_of_arrays():
    # The same failure from arrays: no file, the row still named. (A NaN is refused by Spectrum itself.)
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.Spectrum([400, 410], [0.5, -20000], [1, 0.75]).table()
    assert caught.value.file is None
    assert caught.value.row == 2
    assert str(caught.value).startswith("row 2: ")


def test_instrument_file_error_parts(tmp_path):
    missing = tmp_path / "missing.csv"
    line = error_line(run_batch("import", missing, DATA / "import" / "form_affn.jdx"))
    with pytest.raises(absinhib.InstrumentFileError) as caught:
        absinhib.import_spectra(missing, DATA / "import" / "form_affn.jdx")
    error = caught.value
    assert str(error) == line
    assert (error.file, error.row) == (str(missing), None)
    assert error.meaning and error.meaning in line

    bad = tmp_path / "zero_t.csv"
    bad.write_text("nm,T\n400,0\n401,-0.5\n")
    run = run_batch("import", DATA / "import" / "comma_crlf_header.csv", bad)
    with pytest.raises(absinhib.InstrumentFileError) as caught:
        absinhib.import_spectra(DATA / "import" / "comma_crlf_header.csv", bad)
    assert str(caught.value) == run.err.splitlines()[-1]
    assert caught.value.file == str(bad)

    with pytest.raises(absinhib.InstrumentFileError) as caught:
        absinhib.read_source(tmp_path / "none.txt")
    assert caught.value.file == str(tmp_path / "none.txt")
    with pytest.raises(absinhib.InstrumentFileError):
        absinhib.list_spectra(tmp_path / "none.txt")


def test_weighting_error_parts():
    table_file = DATA / "weighted" / "table.txt"
    far = DATA / "weighted" / "source_far.txt"
    # The source's note comes first; the error is the last line.
    line = run_batch("weighted", "--source", far, table_file).err.splitlines()[-1]
    source = absinhib.read_source(far)
    with pytest.raises(absinhib.WeightingError) as caught:
        absinhib.read_spectrum(table_file).table().weighted(source)
    error = caught.value
    assert str(error) == line
    assert (error.file, error.row) == (str(table_file), None)
    assert error.message and error.message in line and error.meaning
    # From arrays there is no file to name: the line is the failure alone.
    spectrum = absinhib.read_spectrum(table_file)
    with pytest.raises(absinhib.WeightingError) as caught:
        absinhib.Spectrum(spectrum.nm, spectrum.a0, spectrum.at).table().weighted(source)
    assert caught.value.file is None
    assert str(caught.value) == line[len(f"{table_file}: "):]


@pytest.mark.parametrize(
    "call",
    [
        lambda: absinhib.series(EXAMPLES / "series-kinetics.csv", at=450).tsv(decimal_mark="::"),
        lambda: absinhib.read_spectrum(EXAMPLES / "spectrum.txt").table().tsv(decimal_mark=""),
        lambda: absinhib.read_spectrum(EXAMPLES / "spectrum.txt").table().results_tsv(decimal_mark="5"),
    ],
    ids=["series", "tsv", "results_tsv"],
)
def test_decimal_mark_option_errors(call):
    with pytest.raises(absinhib.OptionError) as caught:
        call()
    run = run_batch("table", "--decimal-mark", "::", EXAMPLES / "spectrum.txt")
    assert run.status == 2
    assert caught.value.file is None and caught.value.row is None


@pytest.mark.parametrize(
    "call, line",
    [
        (lambda: absinhib.read_source(LED, columns="1"), "columns takes X,Y, not '1'"),
        (lambda: absinhib.read_source(LED, x_unit="Hz"), "x_unit takes nm, um or 1/cm, not 'Hz'"),
        (lambda: absinhib.list_spectra(KINETICS, columns=("1,2", None)),
         "list_spectra reads every spectrum alike: columns '1,2' (before) cannot name the before or the after "
         "spectrum"),
        (lambda: absinhib.series(KINETICS, at="-1"),
         "at takes a wavelength in nm above 0, with \".\" as decimal mark, not '-1'"),
        (lambda: absinhib.series(KINETICS, at=450, time_unit="d"), "time_unit takes s, min or h, not 'd'"),
        (lambda: absinhib.series(KINETICS, at=450, spectrum=(None, 2)),
         "every spectrum of the series is a time: spectrum '2' (after) has no use without several series files"),
        (lambda: absinhib.series(SPECTRUM, [SPECTRUM, SPECTRUM], at=450, times=[1, 2, 3]),
         "times gives 3 times for 2 series files: the first file is the before spectrum, which takes no time "
         "(it is time 0)"),
        (lambda: absinhib.read_spectrum(SPECTRUM).table().tsv(decimal_mark="5"),
         "decimal_mark takes one printable character that is not a digit, sign or E"),
    ],
    ids=["source columns", "source x_unit", "list pair", "at", "time_unit", "series spectrum", "times", "mark"],
)
def test_option_errors_name_the_keyword(call, line):
    with pytest.raises(absinhib.OptionError) as caught:
        call()
    assert (str(caught.value), caught.value.message, caught.value.meaning) == (line, line, line)


def test_wavelength_field_errors_as_the_batch_s():
    table = absinhib.read_spectrum(SPECTRUM).table()
    run = run_batch("results", "--from", "abc", SPECTRUM)
    assert run.status == 2
    assert run.err.splitlines()[0] == "absinhib-batch: --from: 'abc' is not a number ('abc' は浮動小数点数ではありません)"
    with pytest.raises(absinhib.OptionError) as caught:
        table.results_tsv("abc")
    error = caught.value
    assert str(error) == "initial_nm: 'abc' is not a number ('abc' は浮動小数点数ではありません)"
    assert (error.message, error.meaning) == ("'abc' は浮動小数点数ではありません", "'abc' is not a number")
    with pytest.raises(absinhib.OptionError, match="^final_nm: '4.5' is not a number"):
        table.results_tsv(400, "4.5", decimal_mark=",")
    with pytest.raises(absinhib.OptionError, match="^nm_interval: '2.5' is not a whole number$"):
        table.results_tsv(400, 500, 2.5)
    with pytest.raises(TypeError):
        table.results_tsv(400, 500, True)


def test_series_of_files_without_times_says_the_keyword():
    with pytest.raises(absinhib.InstrumentFileError) as caught:
        absinhib.series(SPECTRUM, [SPECTRUM, SPECTRUM], at=450)
    assert str(caught.value) == (f"{SPECTRUM}: a series of several files needs the time of each; "
                                 "give the times with times=[T1, T2, ...]")


TABLE = absinhib.read_spectrum(SPECTRUM).table()
PATH_TYPE = "takes a path (str, bytes or os.PathLike), not int"


@pytest.mark.parametrize(
    "function, args, kwargs, kind, line",
    [
        (absinhib.series, [KINETICS], {}, absinhib.OptionError,
         "series takes a light source (source=) or a wavelength (at=)"),
        (absinhib.series, [KINETICS], dict(at=450, source=LED), absinhib.OptionError,
         "series takes a light source (source=) or a wavelength (at=), not both"),
        (absinhib.series, [KINETICS, 5], dict(at=450), absinhib.OptionTypeError,
         "series takes a path (str, bytes or os.PathLike) or a list of them, not int"),
        (absinhib.series, [SPECTRUM, [SPECTRUM, 5]], dict(at=450, times=[1, 2]), absinhib.OptionTypeError,
         "series[1] " + PATH_TYPE),
        (absinhib.series, [KINETICS], dict(source=5), absinhib.OptionTypeError,
         "source takes a Source or a path (str, bytes or os.PathLike), not int"),
        (absinhib.series, [KINETICS], dict(at=450, times=5), absinhib.OptionTypeError,
         "times takes a str or a list of times, not int"),
        (absinhib.series, [KINETICS], dict(at=450, time_unit=5), absinhib.OptionTypeError,
         "time_unit takes a str, not int"),
        (absinhib.read_spectrum, [5], {}, absinhib.OptionTypeError, "path " + PATH_TYPE),
        # The system would read the name only up to the NUL, and open another file.
        (absinhib.read_spectrum, [f"{SPECTRUM}\0.bak"], {}, absinhib.OptionError,
         "path is not a file name: it holds a NUL character"),
        (absinhib.import_spectra, [KINETICS, 5], {}, absinhib.OptionTypeError, "after " + PATH_TYPE),
        (absinhib.import_spectra, [KINETICS], dict(colour="red"), absinhib.OptionTypeError,
         "import_spectra() got an unexpected keyword argument 'colour'"),
        (absinhib.import_spectra, [KINETICS], dict(scale=(1, 2, 3)), absinhib.OptionError,
         "scale takes a pair (before, after) as a tuple of two, not of 3"),
        (absinhib.import_spectra, [KINETICS], dict(scale=True), absinhib.OptionTypeError,
         "scale takes a text or a number, not True or False"),
        (absinhib.list_spectra, [KINETICS], dict(spectrum=1), absinhib.OptionTypeError,
         "list_spectra() got an unexpected keyword argument 'spectrum'"),
        (absinhib.read_source, [LED, "yes"], {}, absinhib.OptionTypeError,
         "power takes True, False or None, not str"),
        (absinhib.read_source, [LED], dict(columns=("1,2", None)), absinhib.OptionError,
         "columns takes no pair (before, after): a light source is one spectrum"),
        (absinhib.Table.weighted, [TABLE, 5], {}, absinhib.OptionTypeError,
         "source takes a Source or a path (str, bytes or os.PathLike), not int"),
        (absinhib.Table.tsv, [TABLE, 5], {}, absinhib.OptionTypeError, "decimal_mark takes a str, not int"),
        (absinhib.Table.results_tsv, [TABLE, math.nan], {}, absinhib.OptionError, "initial_nm is NaN"),
        (absinhib.Table.results_tsv, [TABLE, 400, -math.inf], {}, absinhib.OptionError, "final_nm is infinite"),
        (absinhib.Table.results_tsv, [TABLE, [400]], {}, absinhib.OptionTypeError,
         "initial_nm takes a number or a str, not list"),
        (absinhib.Table.results_tsv, [TABLE, True], {}, absinhib.OptionTypeError,
         "initial_nm takes a number or a str, not True or False"),
        (absinhib.Table.results_tsv, [TABLE, 400, 500, True], {}, absinhib.OptionTypeError,
         "nm_interval takes a whole number, not True or False"),
        # A mapping would give its keys as the times, a set no order.
        (absinhib.series, [KINETICS], dict(at=450, times={0: 1, 30: 2}), absinhib.OptionTypeError,
         "times takes a str or a list of times, not dict"),
        (absinhib.import_spectra, [KINETICS], dict(spectrum=1.5), absinhib.OptionTypeError,
         "spectrum takes a whole number from 1 or a text, not float"),
        (absinhib.import_spectra, [KINETICS], dict(spectrum=0), absinhib.OptionError,
         "spectrum takes a whole number from 1 or a text, not 0"),
        (absinhib.import_spectra, [KINETICS], dict(columns=[[1, 2]]), absinhib.OptionTypeError,
         "columns takes a list of texts or numbers, not of lists"),
        (absinhib.import_spectra, [KINETICS], dict(columns=SELF_HOLDING), absinhib.OptionTypeError,
         "columns takes a list of texts or numbers, not of lists"),
        (absinhib.import_spectra, [KINETICS], dict(columns=[1, {}]), absinhib.OptionTypeError,
         "columns[1] takes a text or a number, not dict"),
        # Only the columns and the grid take a list: ["nm"] is no unit, [1] no spectrum.
        (absinhib.import_spectra, [KINETICS], dict(x_unit=["nm"]), absinhib.OptionTypeError,
         "x_unit takes a text or a number, not list"),
        (absinhib.import_spectra, [KINETICS], dict(spectrum=[1]), absinhib.OptionTypeError,
         "spectrum takes a whole number from 1 or a text, not list"),
        (absinhib.import_spectra, [KINETICS], dict(y_unit=b"absorbance"), absinhib.OptionTypeError,
         "y_unit takes a text or a number, not bytes"),
        (absinhib.import_spectra, [KINETICS], dict(grid={400, 500, 1}), absinhib.OptionTypeError,
         "grid takes a text, a number or a list of them, not set"),
        (absinhib.read_source, [LED, 1], {}, absinhib.OptionTypeError, "power takes True, False or None, not int"),
        (absinhib.series, [KINETICS], dict(at=[450]), absinhib.OptionTypeError,
         "at takes a number or a str, not list"),
        # A sequence of times: an iterator is used up once read, a set has no order, bytes are no times.
        (absinhib.series, [KINETICS], dict(at=450, times=iter([0, 30])), absinhib.OptionTypeError,
         "times takes a str or a list of times, not list_iterator"),
        (absinhib.series, [KINETICS], dict(at=450, times={0, 30}), absinhib.OptionTypeError,
         "times takes a str or a list of times, not set"),
        (absinhib.series, [KINETICS], dict(at=450, times=b"0,30"), absinhib.OptionTypeError,
         "times takes a str or a list of times, not bytes"),
        (absinhib.series, [KINETICS], dict(at=450, times=numpy.zeros((2, 1))), absinhib.OptionTypeError,
         "times takes a str or a list of times, not a 2-D array"),
        (absinhib.series, [SPECTRUM, [SPECTRUM]], dict(at=450, times=[[30]]), absinhib.OptionTypeError,
         "times[0] takes a number or a str, not list"),
        (absinhib.series, [SPECTRUM, [SPECTRUM]], dict(at=450, times=["0,30"]), absinhib.OptionError,
         "times[0] is one time, not '0,30'"),
        (absinhib.series, [SPECTRUM, {str(SPECTRUM)}], dict(at=450, times=[30]), absinhib.OptionTypeError,
         "series takes a path (str, bytes or os.PathLike) or a list of them, not set"),
        # A lone surrogate is the byte it escapes, as in a file name; one that escapes no byte is refused.
        (absinhib.import_spectra, [KINETICS], dict(x_unit="\udcff"), absinhib.OptionError,
         "x_unit takes nm, um or 1/cm, not '\udcff'"),
        (absinhib.import_spectra, [KINETICS], dict(x_unit="\ud800"), absinhib.OptionError,
         "x_unit holds a character that UTF-8 cannot hold"),
        (absinhib.read_spectrum, [os.fsencode(SPECTRUM) + b"\0"], {}, absinhib.OptionError,
         "path is not a file name: it holds a NUL character"),
        (absinhib.read_spectrum, [PathLike(f"{SPECTRUM}\0")], {}, absinhib.OptionError,
         "path is not a file name: it holds a NUL character"),
    ],
    ids=["series neither", "series both", "series type", "series item", "series source", "times", "time_unit",
         "path type", "path NUL", "after", "keyword", "pair of three", "option True", "list keyword", "power",
         "source pair", "weighted source", "decimal_mark", "initial NaN", "final inf", "initial list",
         "initial True", "step True", "times dict", "spectrum float", "spectrum 0", "nested columns",
         "columns holding themselves", "columns item", "x_unit list", "spectrum list", "y_unit bytes",
         "grid set", "power int", "at list", "times iterator", "times set", "times bytes", "times 2-D",
         "times nested", "times item of two", "series set", "x_unit escaped byte", "x_unit lone surrogate",
         "path bytes NUL", "path PathLike NUL"],
)
def test_arguments_refused(function, args, kwargs, kind, line):
    with pytest.raises(absinhib.Error) as caught:
        function(*args, **kwargs)
    error = caught.value
    assert type(error) is kind
    assert (str(error), error.message, error.meaning, error.file, error.row) == (line, line, line, None, None)
    # help() says so.
    assert kind.__name__ in raises_of(function)


class Refused(Exception):
    pass


def raising(base, *methods, value=(), raised=Refused("refused")):
    """An instance of a subclass of `base` whose `methods` raise `raised`."""
    def refuse(self, *args):
        raise raised
    return type("Raising", (base,), {method: refuse for method in methods})(*value)


# A value that Python cannot read for the module (its own method raises, or Python will not write an int
# of so many digits out) is an OptionError naming the argument, the exception its cause.
@pytest.mark.parametrize(
    "call, keyword, cause",
    [
        (lambda v: absinhib.import_spectra(KINETICS, spectrum=v), "spectrum", raising(object, "__index__")),
        (lambda v: absinhib.import_spectra(KINETICS, spectrum=v), "spectrum", 10**5000),
        (lambda v: absinhib.import_spectra(KINETICS, scale=v), "scale", -10**5000),
        (lambda v: absinhib.import_spectra(KINETICS, columns=v), "columns", raising(list, "__iter__", value=([1, 2],))),
        (lambda v: TABLE.results_tsv(400, 500, v), "nm_interval", raising(object, "__index__")),
        (lambda v: TABLE.results_tsv(400, v), "final_nm", 10**5000),
        (lambda v: absinhib.series(SPECTRUM, [SPECTRUM], at=450, times=v), "times",
         raising(list, "__iter__", value=([30],))),
        (lambda v: absinhib.series(SPECTRUM, [SPECTRUM], at=450, times=[v]), "times[0]", 10**5000),
        (lambda v: absinhib.series(SPECTRUM, v, at=450, times=[30]), "series",
         raising(tuple, "__iter__", value=((SPECTRUM,),))),
        (lambda v: absinhib.read_spectrum(v), "path", raising(object, "__fspath__")),
        (lambda v: absinhib.series(SPECTRUM, [SPECTRUM, v], at=450, times=[30, 60]), "series[1]",
         raising(object, "__fspath__")),
    ],
    ids=["__index__", "int of 5000 digits", "negative int of 5000 digits", "__iter__ of a list", "step __index__",
         "final int of 5000 digits", "times __iter__", "time of 5000 digits", "series __iter__", "__fspath__",
         "series item __fspath__"],
)
def test_unreadable_arguments(call, keyword, cause):
    with pytest.raises(absinhib.OptionError) as caught:
        call(cause)
    error = caught.value
    if isinstance(cause, int) and abs(cause) > 10**4000:
        assert str(error).startswith(f"{keyword} cannot be read: ValueError: ")
        assert isinstance(error.__cause__, ValueError)
    else:
        assert str(error) == f"{keyword} cannot be read: Refused: refused"
        assert isinstance(error.__cause__, Refused)


# A str, an int or a float is read by its own value, whatever a subclass's methods would say of it.
@pytest.mark.parametrize(
    "call, value",
    [
        (lambda v: absinhib.import_spectra(KINETICS, x_unit=v).at.tobytes(), "nm"),
        (lambda v: absinhib.import_spectra(KINETICS, spectrum=(1, v)).at.tobytes(), 3),
        (lambda v: TABLE.results_tsv(v, 500, 10), 400),
        (lambda v: TABLE.results_tsv(400, 500, v), 10),
        (lambda v: absinhib.series(KINETICS, at=v).tsv(), 450.5),
        (lambda v: absinhib.series(SPECTRUM, [SPECTRUM, SPECTRUM], at=450, times=[v, 60]).tsv(), 30.25),
    ],
    ids=["x_unit str", "spectrum int", "initial_nm int", "nm_interval int", "at float", "times float"],
)
def test_subclasses_read_by_their_value(call, value):
    kind = type(value)
    methods = ["__str__", "__repr__", "__format__", "__index__", "__int__", "__float__"]
    own = raising(kind, *(m for m in methods if hasattr(kind, m)), value=(value,))
    assert call(own) == call(value)


@pytest.mark.parametrize(
    "call, method",
    [
        (lambda v: absinhib.import_spectra(KINETICS, spectrum=v), "__index__"),
        (lambda v: absinhib.read_spectrum(v), "__fspath__"),
        (lambda v: absinhib.series(KINETICS, at=450, times=v), "__iter__"),
    ],
    ids=["spectrum", "path", "times"],
)
@pytest.mark.parametrize("raised", [KeyboardInterrupt(), MemoryError(), absinhib.OptionError("its own")],
                         ids=["KeyboardInterrupt", "MemoryError", "absinhib.Error"])
def test_what_is_no_failure_to_read_goes_on(call, method, raised):
    value = raising(list if method == "__iter__" else object, method, raised=raised)
    with pytest.raises(type(raised)) as caught:
        call(value)
    assert caught.value is raised
