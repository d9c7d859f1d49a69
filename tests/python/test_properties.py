# SPDX-License-Identifier: GPL-3.0-or-later
# Any value of any type in any argument of the module's functions gives a result or an absinhib.Error, never a
# crash nor another exception; a value refused as an option names its argument; results_tsv reads its
# arguments as absinhib-batch results reads --from, --to and --step.
import os
import pathlib
import re

import numpy
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import absinhib
from conftest import DATA, EXAMPLES, run_batch

# The same values on every run, and few enough of them that the suite stays quick.
PROPERTY = settings(derandomize=True, max_examples=100, deadline=None, database=None, print_blob=False,
                    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])
FEW = settings(PROPERTY, max_examples=30)

SPECTRUM = EXAMPLES / "spectrum.txt"
KINETICS = EXAMPLES / "series-kinetics.csv"
LED = EXAMPLES / "led-450nm.txt"
IMPORT = DATA / "import"
# Small files of each kind, so that a call gets past the path and reads something: spectrum files,
# instrument files of several layouts (some of several spectra), light sources, and files and folders that
# no reader takes.
FILES = [SPECTRUM, KINETICS, LED, EXAMPLES / "led-365nm.txt", DATA / "weighted" / "table.txt",
         DATA / "weighted" / "source_far.txt", DATA / "source" / "led_band.txt", DATA / "one_line.txt",
         IMPORT / "comma_crlf_header.csv", IMPORT / "form_affn.jdx", IMPORT / "pairs_side_by_side.csv",
         IMPORT / "rows_kinetics_time.csv", IMPORT / "ascii_uv_absorbance.sp", IMPORT / "link_blocks.jdx",
         DATA / "empty.txt", DATA / "missing.txt", DATA]


class Refused(Exception):
    """What a hostile argument's method raises."""


def _refuse(self, *args, **kwargs):
    raise Refused(f"{type(self).__name__} refuses")


def _shown(self, printer, cycle):
    # How hypothesis shows the value in a failing example: its own repr may raise.
    printer.text(f"<{type(self).__name__}>")


def hostile(name, base, *methods):
    """A class whose `methods` raise Refused."""
    return type(name, (base,), {**{method: _refuse for method in methods}, "_repr_pretty_": _shown})


class _Sized:
    def __len__(self):
        return 2

    def __getitem__(self, index):
        if index >= 2:
            raise IndexError(index)
        return 400


class _PathOf:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path

    _repr_pretty_ = _shown


HOSTILE = [
    hostile("RaisingStr", object, "__str__", "__repr__", "__format__")(),
    hostile("RaisingIndex", object, "__index__", "__int__")(),
    hostile("RaisingFloat", object, "__float__")(),
    hostile("RaisingBool", object, "__bool__")(),
    hostile("RaisingLen", _Sized, "__len__")(),
    hostile("RaisingIter", _Sized, "__iter__")(),
    hostile("RaisingItem", _Sized, "__getitem__")(),
    hostile("RaisingArray", object, "__array__")(),
    hostile("RaisingFspath", object, "__fspath__")(),
    hostile("RaisingEverything", _Sized, "__str__", "__repr__", "__index__", "__int__", "__float__",
            "__len__", "__iter__", "__getitem__", "__fspath__", "__bool__", "__array__")(),
    # Of the types the module takes, with their conversions raising.
    hostile("RaisingStrText", str, "__str__", "__repr__", "__format__")("nm"),
    hostile("RaisingInt", int, "__str__", "__repr__", "__index__", "__int__", "__float__")(2),
    hostile("RaisingFloatNumber", float, "__str__", "__repr__", "__float__")(450.0),
    hostile("RaisingList", list, "__iter__", "__len__", "__getitem__", "__str__", "__repr__")([1, 2]),
    hostile("RaisingTuple", tuple, "__iter__", "__len__", "__getitem__")((1, 2)),
    hostile("RaisingDict", dict, "__iter__", "__len__", "__getitem__", "keys", "items")({1: 2}),
    _PathOf(5), _PathOf(b"a\0b"), _PathOf(str(SPECTRUM) + "\0"), _PathOf("\ud800"),
]

# Ints beyond C++'s 32 and 64 bits, up to what the program's 80-bit numbers hold. Those of more digits than
# Python writes out (10**5000, beyond the program's numbers too) are tried apart, below: hypothesis could not
# show them in a failing example.
HUGE = [2**31, -2**31 - 1, 2**63, -2**63 - 1, 2**64, 10**400, -10**400, 2**14000]
NUMPY = [numpy.int64(3), numpy.uint64(2**64 - 1), numpy.int8(-1), numpy.float32(0.5), numpy.float16(400),
         numpy.longdouble("1e4000"), numpy.float64("nan"), numpy.bool_(True), numpy.str_("nm"),
         numpy.complex128(1j), numpy.array(5.0), numpy.array([1, 2]), numpy.zeros((2, 2)), numpy.array("nm"),
         numpy.array([None, 1], dtype=object)]
# Texts the readers take or nearly take, beside any text at all.
WORDS = ["nm", "um", "1/cm", "absorbance", "transmittance", "percent-transmittance", "epsilon", "log-epsilon",
         "1,2", "1,3", "1,2,3", "2", "label:60", "400:500:1", "400:500:0", "inf:500:1", "0", "-1", "1e5000",
         "nan", "inf", "before:1", "after:2", "", " ", "5", "$1F", "0x10", "\udcff", "\ud800", "a\0b", ",", ":",
         "s", "min", "h", "0,30", "450", "."]
SELF_HOLDING = [1]
SELF_HOLDING.append(SELF_HOLDING)


def hostile_value(index):
    """The hostile value at `index`.

    Hostile values are drawn by their index: a strategy's repr shows the values it samples, and a hostile
    value's repr raises.
    """
    return HOSTILE[index]


KEYS = st.integers() | st.text(max_size=3)
HOSTILE_VALUES = st.sampled_from(range(len(HOSTILE))).map(hostile_value)
# A third of them hostile.
SCALARS = st.one_of(
    st.one_of(st.none(), st.booleans(), st.integers(), st.sampled_from(HUGE), st.floats(), st.floats(width=32)),
    st.one_of(st.text(st.characters(blacklist_categories=()), max_size=12), st.sampled_from(WORDS),
              st.binary(max_size=8), st.sampled_from(NUMPY),
              st.sampled_from([bytearray(b"1,2"), memoryview(b"nm"), 1j, object(), SELF_HOLDING])),
    HOSTILE_VALUES)
# Any value: the scalars, and lists, tuples, mappings, sets and one-pass iterators of them.
ANYTHING = st.recursive(
    SCALARS,
    lambda inner: st.one_of(st.lists(inner, max_size=3), st.tuples(inner), st.tuples(inner, inner),
                            st.tuples(inner, inner, inner), st.dictionaries(KEYS, inner, max_size=2),
                            st.sets(KEYS, max_size=3), st.frozensets(KEYS, max_size=3),
                            st.iterables(inner, max_size=3)),
    max_leaves=5)
PATHS = st.builds(lambda path, form: form(path), st.sampled_from(FILES),
                  st.sampled_from([str, pathlib.Path, os.fsencode, _PathOf]))
GOOD_OPTIONS = {
    "columns": ["1,2", [1, 2], "1,2,3", [1, "2"], "2,3"],
    "spectrum": [1, 2, 3, "label:60", "0", "Before"],
    "x_unit": ["nm", "um", "1/cm"],
    "y_unit": ["absorbance", "transmittance", "percent-transmittance", "epsilon", "log-epsilon"],
    "conc_path": [1, "0.5", 2.5],
    "scale": [2, 0.5, "1"],
    "grid": ["400:500:1", (400, 500, 1), [400.5, 500, 2.5]],
}
IMPORT_KEYWORDS = list(GOOD_OPTIONS)


def mostly(good):
    """`good` six times in eight, else any value or a hostile one.

    So that a call of several arguments gets past their checks often enough to reach the readers.
    """
    # The good values first: hypothesis draws the first of a choice most often, and shrinks towards it.
    return st.sampled_from(range(8)).flatmap(
        lambda draw: good if draw < 6 else ANYTHING if draw == 6 else HOSTILE_VALUES)


def option_value(keyword):
    good = st.sampled_from(GOOD_OPTIONS[keyword])
    side = st.one_of(st.none(), good, ANYTHING)
    return st.one_of(mostly(good), st.tuples(side, side))


def options(keywords):
    """One to three keyword options among `keywords`, or that no function takes."""
    names = st.lists(st.sampled_from(keywords * 3 + ["colour", "list", "\udcff", "columns "]), unique=True,
                     min_size=1, max_size=3)
    return names.flatmap(lambda chosen: st.fixed_dictionaries(
        {name: option_value(name) if name in GOOD_OPTIONS else ANYTHING for name in chosen}))


def argument(*good):
    return mostly(st.sampled_from(good))


def path_argument():
    return mostly(PATHS)


def result_or_error(call):
    """What `call` returns, or None when it raised absinhib.Error; any other exception fails the test."""
    try:
        return call()
    except absinhib.Error:
        return None


TABLE = absinhib.read_spectrum(SPECTRUM).table()
SOURCE = absinhib.read_source(LED)
SERIES = absinhib.series(KINETICS, at=450)


@PROPERTY
@given(path_argument())
def test_read_spectrum_takes_any_path(path):
    spectrum = result_or_error(lambda: absinhib.read_spectrum(path))
    if spectrum is not None:
        assert len(spectrum.table()) == len(spectrum)


ARRAYS = st.one_of(
    mostly(st.lists(st.one_of(st.integers(0, 1000), st.floats(0, 1000)), min_size=3, max_size=3)),
    st.lists(SCALARS, max_size=4), ANYTHING,
    st.sampled_from([numpy.array([40, 41, 42]).astype(dtype) for dtype in
                     ("i1", "u8", "f2", "f4", "f8", "g", "c16", "U3", "S3", "O", "?", "M8[s]", "m8[s]")]))


@PROPERTY
@given(ARRAYS, ARRAYS, ARRAYS)
def test_spectrum_takes_any_arrays(nm, a0, at):
    spectrum = result_or_error(lambda: absinhib.Spectrum(nm, a0, at))
    if spectrum is not None:
        table = result_or_error(spectrum.table)
        if table is not None:
            assert table.tsv().count(b"\r\n") == len(spectrum) + 1


MARKS = mostly(st.one_of(st.characters(blacklist_categories=()), st.sampled_from([".", ",", "e", "5", "::", ""])))


@PROPERTY
@given(MARKS)
def test_tsv_takes_any_decimal_mark(mark):
    for call in (TABLE.tsv, SERIES.tsv):
        result_or_error(lambda: call(mark))
        result_or_error(lambda: call(decimal_mark=mark))


@PROPERTY
@given(argument(400, "400", 360.5), argument(500, "500.5", 600), argument(5, "10", 1), argument(".", ",", ";"),
       st.booleans())
def test_results_tsv_takes_any_arguments(initial, final, step, mark, by_keyword):
    if by_keyword:
        result_or_error(lambda: TABLE.results_tsv(initial_nm=initial, final_nm=final, nm_interval=step,
                                                  decimal_mark=mark))
    else:
        result_or_error(lambda: TABLE.results_tsv(initial, final, step, mark))


@PROPERTY
@given(mostly(st.one_of(st.just(SOURCE), PATHS)))
def test_weighted_takes_any_source(source):
    result_or_error(lambda: TABLE.weighted(source))
    result_or_error(lambda: TABLE.weighted(source=source))


@PROPERTY
@given(path_argument(), st.one_of(st.none(), path_argument()), options(IMPORT_KEYWORDS))
def test_import_spectra_takes_any_arguments(before, after, given_options):
    spectrum = result_or_error(lambda: absinhib.import_spectra(before, after, **given_options))
    if spectrum is not None:
        result_or_error(spectrum.table)


@PROPERTY
@given(path_argument(), options(["columns", "x_unit", "y_unit"]))
def test_list_spectra_takes_any_arguments(path, given_options):
    result_or_error(lambda: absinhib.list_spectra(path, **given_options))


@PROPERTY
@given(path_argument(), argument(None, True, False, numpy.bool_(False)), options(["columns", "spectrum", "x_unit"]))
def test_read_source_takes_any_arguments(path, power, given_options):
    source = result_or_error(lambda: absinhib.read_source(path, power, **given_options))
    if source is not None:
        assert len(source.nm) == len(source.flux)


TIMES = st.one_of(st.lists(st.one_of(st.integers(0, 100), st.floats(0, 100), st.sampled_from(["0", "30"])),
                           max_size=4), ANYTHING)


# A light source or a wavelength, most often one of them alone as series takes them.
LIGHTS = st.one_of(
    st.tuples(st.one_of(st.just(SOURCE), PATHS), st.none()),
    st.tuples(st.none(), st.sampled_from([450, "450.5", 500.25])),
    st.tuples(mostly(st.one_of(st.none(), st.just(SOURCE), PATHS)), mostly(st.sampled_from([None, 450]))))


SERIES_FILES = st.builds(lambda path, form: form(path), st.sampled_from([KINETICS, IMPORT / "rows_kinetics_time.csv"]),
                         st.sampled_from([str, pathlib.Path]))


@PROPERTY
@given(mostly(st.one_of(SERIES_FILES, PATHS)), st.one_of(st.none(), st.lists(PATHS, max_size=3), path_argument()),
       LIGHTS, st.one_of(st.none(), TIMES), argument(None, "s", "min", "h"), options(IMPORT_KEYWORDS))
def test_series_takes_any_arguments(before, series, light, times, time_unit, given_options):
    source, at = light
    made = result_or_error(lambda: absinhib.series(before, series, source=source, at=at, times=times,
                                                   time_unit=time_unit, **given_options))
    if made is not None:
        assert made.tsv().count(b"\r\n") == len(made) + 1


# Each argument alone given any value, half of them hostile, the others good: a refusal as an option names
# the argument.
ONE_ARGUMENT = {
    "read_spectrum path": ("path", lambda v: absinhib.read_spectrum(v)),
    "Spectrum nm": ("nm", lambda v: absinhib.Spectrum(v, [0.5, 0.25], [1, 0.5])),
    "Spectrum a0": ("a0", lambda v: absinhib.Spectrum([400, 410], v, [1, 0.5])),
    "Spectrum at": ("at", lambda v: absinhib.Spectrum([400, 410], [0.5, 0.25], v)),
    "tsv decimal_mark": ("decimal_mark", lambda v: TABLE.tsv(v)),
    "results_tsv initial_nm": ("initial_nm", lambda v: TABLE.results_tsv(v)),
    "results_tsv final_nm": ("final_nm", lambda v: TABLE.results_tsv(400, v)),
    "results_tsv nm_interval": ("nm_interval", lambda v: TABLE.results_tsv(400, 500, v)),
    "results_tsv decimal_mark": ("decimal_mark", lambda v: TABLE.results_tsv(decimal_mark=v)),
    "weighted source": ("source", lambda v: TABLE.weighted(v)),
    "import_spectra before": ("before", lambda v: absinhib.import_spectra(v)),
    "import_spectra after": ("after", lambda v: absinhib.import_spectra(KINETICS, v)),
    **{f"import_spectra {keyword}": (keyword, lambda v, k=keyword: absinhib.import_spectra(KINETICS, **{k: v}))
       for keyword in IMPORT_KEYWORDS},
    "list_spectra path": ("path", lambda v: absinhib.list_spectra(v)),
    **{f"list_spectra {keyword}": (keyword, lambda v, k=keyword: absinhib.list_spectra(KINETICS, **{k: v}))
       for keyword in ("columns", "x_unit", "y_unit")},
    "read_source path": ("path", lambda v: absinhib.read_source(v)),
    "read_source power": ("power", lambda v: absinhib.read_source(LED, v)),
    **{f"read_source {keyword}": (keyword, lambda v, k=keyword: absinhib.read_source(LED, **{k: v}))
       for keyword in ("columns", "spectrum", "x_unit")},
    "series before": ("before", lambda v: absinhib.series(v, at=450)),
    "series series": ("series", lambda v: absinhib.series(SPECTRUM, v, at=450, times=[30])),
    "series source": ("source", lambda v: absinhib.series(KINETICS, source=v)),
    "series at": ("at", lambda v: absinhib.series(KINETICS, at=v)),
    "series times": ("times", lambda v: absinhib.series(SPECTRUM, [SPECTRUM, SPECTRUM], at=450, times=v)),
    "series time_unit": ("time_unit", lambda v: absinhib.series(KINETICS, at=450, time_unit=v)),
    **{f"series {keyword}": (keyword, lambda v, k=keyword: absinhib.series(KINETICS, at=450, **{k: v}))
       for keyword in IMPORT_KEYWORDS},
    "Series.tsv decimal_mark": ("decimal_mark", lambda v: SERIES.tsv(v)),
}


@pytest.mark.parametrize("case", ONE_ARGUMENT)
@FEW
@given(value=st.one_of(ANYTHING, HOSTILE_VALUES))
def test_a_refused_value_names_its_argument(case, value):
    keyword, call = ONE_ARGUMENT[case]
    try:
        call(value)
    except absinhib.OptionError as error:
        assert re.search(rf"\b{keyword}\b", str(error)), str(error)
    except absinhib.Error:
        pass


@pytest.mark.parametrize("case", ONE_ARGUMENT)
def test_an_int_of_more_digits_than_python_writes(case):
    keyword, call = ONE_ARGUMENT[case]
    for value in (10**5000, -10**5000, [1, 10**5000], (10**5000, None)):
        try:
            call(value)
        except absinhib.OptionError as error:
            assert re.search(rf"\b{keyword}\b", str(error)), str(error)
        except absinhib.Error:
            pass


# The texts of the batch's --from, --to and --step, and ints, which the batch takes in their decimal text,
# and floats, as Python writes them.
FIELDS = st.one_of(
    st.sampled_from(["400", "400.5", "400,5", " 400", "400 ", "4e2", "1e5000", "1e-5000", "-0", "0", "inf",
                     "nan", "$10", "0x10", "-5", "2147483647", "2147483648", "-2147483649", "", "abc", "5e-324",
                     "10000", "10001", "+5", "\udcff"]),
    st.text(st.characters(whitelist_characters="0123456789.,-+e$x ", whitelist_categories=()), max_size=6),
    st.integers(-2**40, 2**40), st.sampled_from(HUGE), st.floats(), st.floats(0, 1000))


@settings(PROPERTY, max_examples=60)
@given(FIELDS, FIELDS, FIELDS, st.sampled_from([".", ","]))
def test_results_tsv_reads_its_arguments_as_the_batch(initial, final, step, mark):
    try:
        module = TABLE.results_tsv(initial, final, step, mark)
    except absinhib.OptionError:
        module = 2
    except absinhib.SpectrumError:
        module = 1
    # A float as the batch is given one: its text in the decimal mark.
    texts = [str(value).replace(".", mark) if isinstance(value, float) else str(value)
             for value in (initial, final, step)]
    run = run_batch("results", f"--from={texts[0]}", f"--to={texts[1]}", f"--step={texts[2]}",
                    f"--decimal-mark={mark}", SPECTRUM)
    batch = run.out if run.status == 0 else run.status
    if any(isinstance(value, float) for value in (initial, final)):
        # A float's own value is not always the number its shortest text reads as: the same outcome, not
        # always the same bytes.
        module, batch = (b"" if isinstance(outcome, bytes) else outcome for outcome in (module, batch))
    assert module == batch, run.err
