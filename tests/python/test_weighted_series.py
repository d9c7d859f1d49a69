# SPDX-License-Identifier: GPL-3.0-or-later
# The figures under a light source against absinhib-batch weighted, and the series against its series.
import decimal

import numpy
import pytest

import absinhib
from conftest import DATA, EXAMPLES, run_batch

SPECTRUM = EXAMPLES / "spectrum.txt"
KINETICS = EXAMPLES / "series-kinetics.csv"
LED_365 = EXAMPLES / "led-365nm.txt"
LED_450 = EXAMPLES / "led-450nm.txt"
WEIGHTED_HEADER = ["file", "from_nm", "to_nm", "absorbed_before_%", "pigment_at_saturation_%",
                   "solution_at_saturation_%", "effect", "outside_%"]


def batch_figures(table_file, source_file, *options):
    run = run_batch("weighted", "--source", source_file, *options, table_file)
    assert run.status == 0, run.err
    header, line, end = run.out.decode().split("\r\n")
    assert header.split("\t") == WEIGHTED_HEADER and end == ""
    fields = line.split("\t")
    assert fields[0] == str(table_file)
    return fields[1:]


def same_number(text, value):
    """The batch's text of a number is the module's value at the batch's 15 significant digits."""
    assert isinstance(value, numpy.longdouble)
    digits = numpy.format_float_scientific(value, precision=14, unique=False)
    return decimal.Decimal(text) == decimal.Decimal(digits)


@pytest.mark.parametrize(
    "table_file, source_file, power, options",
    [
        (SPECTRUM, LED_365, None, []),
        (SPECTRUM, LED_450, None, []),
        (SPECTRUM, LED_450, True, ["--power"]),
        (SPECTRUM, LED_450, False, ["--photons"]),
        (DATA / "weighted" / "table.txt", DATA / "weighted" / "source.txt", None, []),
        (DATA / "weighted" / "table.txt", DATA / "weighted" / "source_power.csv", None, []),
        (DATA / "crlf.txt", DATA / "source" / "wide_band.txt", None, []),
        (SPECTRUM, DATA / "source" / "with_negatives.txt", None, []),
        (SPECTRUM, DATA / "source" / "led_band.txt", True, ["--power"]),
    ],
    ids=lambda v: getattr(v, "name", None),
)
def test_figures_as_batch(table_file, source_file, power, options):
    fields = batch_figures(table_file, source_file, *options)
    source = absinhib.read_source(source_file, power)
    figures = absinhib.read_spectrum(table_file).table().weighted(source)
    assert len(figures) == len(fields)
    for name, value, text in zip(figures._fields, figures, fields):
        assert same_number(text, value), (name, text, value)


def test_source_options_as_batch(tmp_path):
    lamp = tmp_path / "lamp.csv"
    lamp.write_text("cm-1,dark,lamp\n28000,0,0.2\n27000,0,1\n26000,0,0.4\n25000,0,0.1\n")
    fields = batch_figures(SPECTRUM, lamp, "--source-columns", "1,3", "--source-x-unit", "1/cm")
    source = absinhib.read_source(lamp, columns="1,3", x_unit="1/cm")
    assert source.file == str(lamp) and source.quantity == "photons"
    figures = absinhib.read_spectrum(SPECTRUM).table().weighted(source)
    assert all(same_number(t, v) for t, v in zip(fields, figures))
    with pytest.raises(ValueError):
        absinhib.read_source(lamp, columns=("1,3", None))


def outcome(call):
    """What `call` gives: its result, or the kind and line of the module's failure."""
    try:
        return call()
    except absinhib.Error as error:
        return type(error), str(error)


@pytest.mark.parametrize(
    "table_file, path, kind",
    [
        (SPECTRUM, LED_450, absinhib.Weighted),
        # Its y unit says power: read as the default reads it.
        (DATA / "weighted" / "table.txt", str(DATA / "weighted" / "source_power.csv"), absinhib.Weighted),
        (SPECTRUM, bytes(DATA / "source" / "with_negatives.txt"), absinhib.Weighted),
        (DATA / "weighted" / "table.txt", DATA / "weighted" / "source_far.txt", absinhib.WeightingError),
        (SPECTRUM, DATA / "weighted" / "missing.txt", absinhib.InstrumentFileError),
    ],
    ids=["Path", "str", "bytes", "no overlap", "missing"],
)
def test_weighted_takes_a_path_as_read_source_reads_it(table_file, path, kind):
    table = absinhib.read_spectrum(table_file).table()
    by_path = outcome(lambda: table.weighted(path))
    assert by_path == outcome(lambda: table.weighted(absinhib.read_source(path)))
    assert isinstance(by_path, kind) or by_path[0] is kind


@pytest.mark.parametrize("light", [dict(source=LED_450), dict(at=445)], ids=["source", "at"])
def test_series_to_pandas_keeps_the_columns_and_their_values(light):
    series = absinhib.series(KINETICS, **light)
    frame = series.to_pandas()
    names = ["time", "absorbed_before", "pigment", "solution", "effect", "effective_time"]
    names += ["outside"] if "source" in light else []
    assert list(frame.columns) == names
    # A column for each of the series table's.
    assert len(names) == len(series.tsv().split(b"\r\n")[0].split(b"\t"))
    assert len(frame) == len(series) > 1
    for name in names:
        column = frame[name].to_numpy()
        assert column.dtype == numpy.longdouble, name
        assert numpy.array_equal(column, getattr(series, name)), name


def notes_of(run, name):
    """The texts of the batch's notes about the file `name`."""
    prefix = f"{name}: note: "
    return [line[len(prefix):] for line in run.err.splitlines() if line.startswith(prefix)]


@pytest.mark.parametrize("power, quantity", [(None, "photons"), (True, "power"), (False, "photons")])
def test_source_arrays_and_notes(power, quantity):
    path = DATA / "weighted" / "source_power.csv"
    source = absinhib.read_source(path, power)
    assert source.quantity == quantity
    assert source.nm.dtype == source.flux.dtype == numpy.longdouble and len(source.nm) == len(source.flux) == 3
    assert not source.nm.flags.writeable and not source.flux.flags.writeable
    options = {None: [], True: ["--power"], False: ["--photons"]}[power]
    run = run_batch("weighted", "--source", path, *options, SPECTRUM)
    assert source.notes == notes_of(run, path)


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ([KINETICS], dict(source=LED_450)),
        ([KINETICS], dict(at=445)),
        ([KINETICS], dict(at=445.5)),
        ([SPECTRUM, KINETICS], dict(at="460", time_unit="min")),
        ([SPECTRUM, [KINETICS, SPECTRUM]], dict(source=LED_450, times=[10, 2.5])),
        ([SPECTRUM, [KINETICS, SPECTRUM]], dict(source=LED_450, times="10,2.5")),
        ([SPECTRUM, [SPECTRUM, SPECTRUM, SPECTRUM]], dict(at=450, times=["0", 1.5, 40])),
    ],
)
def test_series_bytes_as_batch(args, kwargs):
    batch_args = []
    for name, value in kwargs.items():
        option = "--" + name.replace("_", "-")
        if name == "grid":
            value = ":".join(map(str, value))
        elif isinstance(value, list):
            value = ",".join(map(str, value))
        batch_args += [option, str(value)]
    inputs = [args[0], *(args[1] if len(args) > 1 and isinstance(args[1], list) else args[1:])]
    run = run_batch("series", *batch_args, *inputs)
    assert run.status == 0, run.err
    for mark in ".,":
        wanted = run.out if mark == "." else run_batch("series", *batch_args, "--decimal-mark", ",", *inputs).out
        series = absinhib.series(*args, **kwargs)
        assert series.tsv(mark) == wanted
    notes = [line.replace(": note: ", ": ", 1) for line in run.err.splitlines()]
    # The source's own notes are the Source's, read before the series.
    assert series.notes == [note for note in notes if not note.startswith(f"{kwargs.get('source')}: ")]
    lines = run.out.decode().split("\r\n")[1:-1]
    assert len(series) == len(lines)
    assert series.time_text == [line.split("\t")[0] for line in lines]
    assert (series.outside is None) == ("source" not in kwargs)


def test_series_columns_match_its_text():
    series = absinhib.series(KINETICS, source=absinhib.read_source(LED_450))
    rows = [line.split("\t") for line in series.tsv().decode().split("\r\n")[1:-1]]
    columns = [series.time, series.absorbed_before, series.pigment, series.solution, series.effect,
               series.effective_time, series.outside]
    for c, column in enumerate(columns):
        assert column.dtype == numpy.longdouble and not column.flags.writeable
        assert all(same_number(row[c], value) for row, value in zip(rows, column))
    assert series.unit == "s"
    assert same_number("300", series.from_nm) or series.from_nm >= 300


@pytest.mark.parametrize(
    "kwargs, kind",
    [
        (dict(), absinhib.OptionError),
        (dict(at=450, source=LED_450), absinhib.OptionError),
        (dict(at=0), absinhib.OptionError),
        (dict(at=450, time_unit="d"), absinhib.OptionError),
        (dict(at=450, times="0,a"), absinhib.OptionError),
        (dict(at=900), absinhib.InstrumentFileError),
    ],
)
def test_series_errors(kwargs, kind):
    with pytest.raises(kind):
        absinhib.series(KINETICS, **kwargs)


@pytest.mark.parametrize("at", [300, 445, 600, 900])
def test_series_at_the_range_ends_as_batch(at):
    # The kinetics cover 300 to 600 nm: its first and last wavelengths are inside it.
    run = run_batch("series", "--at", at, KINETICS)
    if run.status == 0:
        assert absinhib.series(KINETICS, at=at).tsv() == run.out
        return
    with pytest.raises(absinhib.Error) as caught:
        absinhib.series(KINETICS, at=at)
    assert str(caught.value) == run.err.splitlines()[-1]
    assert caught.value.file == str(KINETICS)


def test_figure_failures_name_their_time_and_wavelength(tmp_path):
    # A wild absorbance, read as absorbance because the caller says so, overflows at one time and point.
    wild = tmp_path / "wild.csv"
    wild.write_text("nm,0,30\n400,0.5,0.4\n450,0.2,-6000\n500,0.25,0.2\n")
    run = run_batch("series", "--at", 450, "--y-unit", "absorbance", wild)
    with pytest.raises(absinhib.SpectrumError) as caught:
        absinhib.series(wild, at=450, y_unit="absorbance")
    assert str(caught.value) == run.err.splitlines()[-1]
    assert caught.value.time == 30 and isinstance(caught.value.time, numpy.longdouble)
    assert caught.value.nm == 450


def test_series_warnings_as_batch(tmp_path):
    # The files in the wrong order: At falls below A0, and each time says so in the notes.
    reversed_run = tmp_path / "reversed.csv"
    reversed_run.write_text("nm,0,30,60\n400,0.5,0.4,0.3\n450,0.2,0.0,0.1\n500,0.25,0.2,0.15\n")
    run = run_batch("series", "--at", 450, reversed_run)
    series = absinhib.series(reversed_run, at=450)
    warnings = [line for line in run.err.splitlines() if ": warning: " in line]
    assert len(warnings) == 2
    assert [note for note in series.notes if ": warning: " in note] == warnings


def test_weighted_notes_as_batch(tmp_path):
    # A table whose At falls below A0, with an absorbance slightly below 0 under the lamp.
    falling = tmp_path / "falling.txt"
    falling.write_bytes(b"400\t0.5\t0.6\r\n450\t0.6\t0.3\r\n500\t-0.003\t0.2\r\n")
    source = tmp_path / "lamp.txt"
    source.write_text("nm\tflux\n400\t1\n500\t1\n")
    run = run_batch("weighted", "--source", source, falling)
    weighted = absinhib.read_spectrum(falling).table().weighted(source)
    said = [line.replace(": note: ", ": ", 1) for line in run.err.splitlines() if line.startswith(f"{falling}: ")]
    assert len(said) == 2
    assert list(weighted.notes) == said


@pytest.mark.parametrize("light", [("--at", 450), ("--source", EXAMPLES / "led-450nm.txt")])
def test_series_with_a_clear_sample_as_batch(tmp_path, light):
    # At is 0 at 450 nm at time 30: the pigment's share there is the formula's limit, not a failure.
    clear = tmp_path / "clear.csv"
    clear.write_text("nm,0,30,60\n400,0.5,0.6,0.7\n450,0.2,0.0,0.3\n500,0.25,0.3,0.35\n")
    run = run_batch("series", *light, clear)
    assert run.status == 0, run.err
    keyword = {"at": light[1]} if light[0] == "--at" else {"source": light[1]}
    assert absinhib.series(clear, **keyword).tsv() == run.out
