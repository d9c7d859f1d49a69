# SPDX-License-Identifier: GPL-3.0-or-later
# Import and listing of instrument files against absinhib-batch import: the spectrum file the batch writes,
# opened again, gives the table of the module's imported spectrum.
import decimal

import numpy
import pytest

import absinhib
from conftest import DATA, run_batch

IMPORT_FILES = sorted((DATA / "import").iterdir())


def batch_import(tmp_path, *args):
    """The batch's import of `args`: its outcome, and the table of the spectrum file it wrote, if any."""
    written = tmp_path / "spectrum.txt"
    run = run_batch("import", *args, "-o", written)
    table = None
    if run.status == 0:
        made = run_batch("table", written)
        assert made.status == 0, made.err
        table = made.out
    return run, table


def notes_of(run):
    """The batch's notes, "NAME: note: TEXT" on its standard error, as the module keeps them: "NAME: TEXT"."""
    lines = run.err.splitlines()
    if run.status != 0:
        lines = lines[:-1]
    assert all(": note: " in line for line in lines), lines
    return [line.replace(": note: ", ": ", 1) for line in lines]


def expect_same_import(tmp_path, args, **options):
    """import_spectra(*args, **options) gives the table, notes and error of the batch's import."""
    run, table = batch_import(tmp_path, *args, *batch_options(options))
    if run.status == 0:
        spectrum = absinhib.import_spectra(*args, **options)
        assert spectrum.table().tsv() == table
        assert spectrum.notes == notes_of(run)
        assert spectrum.file is None
        return spectrum
    assert run.status == 1, run.err
    with pytest.raises(absinhib.InstrumentFileError) as caught:
        absinhib.import_spectra(*args, **options)
    assert str(caught.value) == run.err.splitlines()[-1]
    return None


def batch_options(options):
    """The batch's arguments for the module's keyword options."""
    args = []
    for name, value in options.items():
        option = "--" + name.replace("_", "-")
        join = ":" if name == "grid" else ","
        text = lambda v: v if isinstance(v, str) else join.join(map(str, v)) if isinstance(v, list) else str(v)
        if isinstance(value, tuple) and name != "grid":
            for side, v in zip(("before", "after"), value):
                if v is not None:
                    args += [option, f"{side}:{text(v)}"]
        else:
            args += [option, text(value) if not isinstance(value, tuple) else ":".join(map(str, value))]
    return args


@pytest.mark.parametrize("path", IMPORT_FILES, ids=lambda p: p.name)
def test_one_file_import_as_batch(tmp_path, path):
    expect_same_import(tmp_path, [path])


def test_some_fixtures_import_and_some_fail(tmp_path):
    # The table above proves little unless both outcomes occur among the fixtures.
    outcomes = {run_batch("import", p, "-o", tmp_path / "x.txt").status for p in IMPORT_FILES}
    assert outcomes == {0, 1}


@pytest.fixture
def pair(tmp_path):
    before = tmp_path / "before.csv"
    after = tmp_path / "after.csv"
    before.write_text("Wavelength,Signal,Other\n400,50,10\n401,25,20\n402,10,40\n")
    after.write_text("Wavenumber,Signal\n25000,0.5\n24900,0.4\n24800,0.3\n")
    return before, after


@pytest.mark.parametrize(
    "options",
    [
        dict(x_unit=(None, "1/cm"), y_unit=("percent-transmittance", None)),
        dict(columns=("Wavelength,3", None), y_unit=("percent-transmittance", None), x_unit=(None, "1/cm")),
        dict(columns=(["Wavelength", 3], None), y_unit=("percent-transmittance", None), x_unit=(None, "1/cm")),
        dict(x_unit=(None, "1/cm"), y_unit=("percent-transmittance", None), scale=(2, 0.5)),
        dict(x_unit=(None, "1/cm"), y_unit=("percent-transmittance", None), grid="400:402:0.5"),
        dict(x_unit=(None, "1/cm"), y_unit=("percent-transmittance", None), grid=(400, 402, 0.5)),
        # The after spectrum read in nm: the ranges are apart.
        dict(y_unit=("percent-transmittance", None)),
    ],
)
def test_two_files_with_options_per_side(tmp_path, pair, options):
    expect_same_import(tmp_path, list(pair), **options)


@pytest.mark.parametrize(
    "args, options",
    [
        (["link_blocks.jdx"], dict(spectrum=("before", "after"))),
        (["link_blocks.jdx"], dict(spectrum=(None, 2))),
        (["link_blocks.jdx"], dict(spectrum=(3, None))),
        (["comma_crlf_header.csv", "form_affn.jdx"], {}),
        (["comma_crlf_header.csv", "comma_crlf_header.csv"], {}),
        (["comma_crlf_header.csv"], dict(columns=(None, "1,Abs"))),
        (["ascii_ir_wavenumber.sp", "ascii_uv_absorbance.sp"], {}),
    ],
)
def test_fixture_pairs_as_batch(tmp_path, args, options):
    expect_same_import(tmp_path, [DATA / "import" / name for name in args], **options)


def test_three_columns_of_one_file(tmp_path):
    both = tmp_path / "both.csv"
    both.write_text("nm,Before,After\n400,0.5,1\n401,0.25,1.5\n402,0.125,2\n")
    for columns in (None, "nm,Before,After", "1,3,2", ["nm", "After", "Before"], ("1,3", "nm,2")):
        options = {} if columns is None else dict(columns=columns)
        spectrum = expect_same_import(tmp_path, [both], **options)
        assert spectrum is not None


GRID_LINE = "grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not "


@pytest.mark.parametrize(
    "options, line",
    [
        (dict(scale=0), "scale takes a number above 0, not '0'"),
        (dict(scale="abc"), "scale takes a number above 0, not 'abc'"),
        # A value is quoted as given, even one that looks like an option.
        (dict(scale="--x-unit"), "scale takes a number above 0, not '--x-unit'"),
        (dict(conc_path=-1), "conc_path takes a number above 0, not '-1'"),
        (dict(grid="402:400:1"), GRID_LINE + "'402:400:1'"),
        (dict(grid=(400, 402, 0)), GRID_LINE + "'400:402:0'"),
        (dict(x_unit="furlong"), "x_unit takes nm, um or 1/cm, not 'furlong'"),
        (dict(y_unit=("absorbance", "abs")), "y_unit takes absorbance, transmittance, percent-transmittance, "
                                             "epsilon or log-epsilon, not 'abs'"),
        (dict(columns="0,1"), "columns: columns and blocks count from 1, not '0'"),
        (dict(columns=(1, "1,2")), "columns takes X,Y for each spectrum, not '1' (before)"),
        (dict(spectrum=(None, "label:")), "spectrum: label: needs the title or label after it"),
    ],
)
def test_option_errors_name_the_keyword(pair, options, line):
    # The batch refuses the same values as a usage error; the module tells them in its keywords.
    assert run_batch("import", *pair, *batch_options(options)).status == 2
    with pytest.raises(absinhib.OptionError) as caught:
        absinhib.import_spectra(*pair, **options)
    error = caught.value
    assert isinstance(error, ValueError)
    assert (str(error), error.message, error.meaning) == (line, line, line)
    assert error.file is None and error.row is None


def test_options_of_wrong_shape(pair):
    with pytest.raises(TypeError):
        absinhib.import_spectra(*pair, colour="red")
    with pytest.raises(ValueError):
        absinhib.import_spectra(*pair, scale=(1, 2, 3))
    with pytest.raises(TypeError):
        absinhib.import_spectra(*pair, scale=True)


def parse_listing(text):
    # A title is the file's own bytes, in whatever encoding the file has: kept as Python keeps such names.
    lines = text.decode("utf-8", "surrogateescape").split("\r\n")
    assert lines[-1] == ""
    header, *rows = lines[:-1]
    assert header.split("\t") == ["file", "spectrum", "title", "x_unit", "y_unit", "points", "from_nm", "to_nm"]
    return [row.split("\t") for row in rows]


def same_number(text, value):
    """The batch's text of a number is the module's value at the batch's 15 significant digits."""
    digits = numpy.format_float_scientific(value, precision=14, unique=False)
    return decimal.Decimal(text) == decimal.Decimal(digits)


def expect_listing(path, run, listed):
    rows = parse_listing(run.out)
    assert len(listed) == len(rows)
    problems = []
    for entry, row in zip(listed, rows):
        assert entry.file == str(path) == row[0]
        assert [str(entry.spectrum), entry.title, entry.x_unit, entry.y_unit] == row[1:5]
        if entry.problem:
            assert entry.points is None and entry.from_nm is None and entry.to_nm is None
            assert row[5:] == ["", "", ""]
            problems.append(f"{path}: spectrum {entry.spectrum}: {entry.problem}")
        else:
            assert str(entry.points) == row[5]
            assert isinstance(entry.from_nm, numpy.longdouble)
            assert same_number(row[6], entry.from_nm) and same_number(row[7], entry.to_nm)
    for problem in problems:
        assert problem in run.err.splitlines()


@pytest.mark.parametrize("path", IMPORT_FILES, ids=lambda p: p.name)
def test_listing_as_batch(path):
    run = run_batch("import", "--list", path)
    if run.status == 1 and run.out.count(b"\r\n") <= 1:
        with pytest.raises(absinhib.InstrumentFileError) as caught:
            absinhib.list_spectra(path)
        assert str(caught.value) == run.err.splitlines()[-1]
        return
    expect_listing(path, run, absinhib.list_spectra(path))


def test_listing_with_options_as_batch(tmp_path):
    both = tmp_path / "both.csv"
    both.write_text("cm-1,A,B\n25000,50,10\n24900,25,20\n24800,10,40\n")
    options = dict(x_unit="1/cm", y_unit="percent-transmittance", columns=["1", 3])
    run = run_batch("import", "--list", both, *batch_options(options))
    assert run.status == 0, run.err
    expect_listing(both, run, absinhib.list_spectra(both, **options))
    with pytest.raises(TypeError):
        absinhib.list_spectra(both, spectrum=1)
