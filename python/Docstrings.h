// SPDX-License-Identifier: GPL-3.0-or-later
// The module's help texts: the module's, its classes' and their methods', and its functions', as help()
// shows them (numpydoc sections).
#pragma once

#include "analysis/ResultRow.h"

#include <array>

// Holds the help texts as constant C strings: raw literals for the module, its classes, methods
// and functions, then one-line texts for attributes and table columns. Nothing here computes: the
// texts restate defaults, limits, messages and exception types decided by the code that does the
// work, so a change there has to be carried here by hand. A raw literal keeps line breaks and
// backslashes as typed and ends at the first )", while the one-line texts need their quotes
// escaped. ColumnDocs is matched by position and sized by ResultRow::Columns: a missing entry
// would be a null pointer, an extra one would not compile.
constexpr const char* ModuleDoc =
    R"(absinhib: the absorption-inhibition effect of a photoproduct on a photosensitiser.

The program's own numbers, from the same core as the absinhib window and ``absinhib-batch``: the results
table of a spectrum file, the import of instrument files, the figures under a light source and the
figures over a series of spectra taken during irradiation. Arrays are ``numpy.longdouble``, the program's
80-bit values, unrounded; texts are the bytes the program writes. Nothing is printed: notes are returned,
failures raised as ``absinhib.Error`` and its subclasses (an argument the module refuses as `OptionError`,
one of a type it does not take as `OptionTypeError`); only memory running out raises Python's own
MemoryError, and ``to_pandas`` without pandas ImportError.

Functions
---------
read_spectrum
    Read a spectrum file as the window's open does.
import_spectra
    Import a before and an at-saturation spectrum from instrument files.
list_spectra
    The spectra an instrument file holds.
read_source
    Read a light source.
series
    The figures over irradiation time from a series of spectra.

Classes
-------
Spectrum, Table, Source, Series, Weighted, SpectrumListing, and the exceptions Error, SpectrumError,
InstrumentFileError, WeightingError, OptionError, OptionTypeError.
)";

// A row with A0 = 1 and At = 2 shows how the columns follow from one another. t_ini is about 10
// and t_sat about 1, so absorbed_ini is about 90 and absorbed_sat about 99. absd_ini is about 90
// again, absd_sat is 0.99 x (1 x 100 / 2) = 49.5, and ratio is 49.5 / 90 = 0.55. absorbed_ini and
// absd_ini are one quantity reached by two formulas, 100 - t_ini and (1 - exp(-A0/c)) x 100, so
// rounding can make their last digits differ.
constexpr const char* TableDoc = R"(The results table of a spectrum.

Its ten columns are read-only ``numpy.longdouble`` arrays, one value a row, in the table's order: ``nm``,
``abs_ini``, ``abs_sat``, ``t_ini``, ``t_sat``, ``absorbed_ini`` ((100-T)ini), ``absorbed_sat``
((100-T)sat), ``absd_ini``, ``absd_sat`` and ``ratio`` (a_sat/a_ini). They are the values whose texts
the window shows, before they are made texts.

The divisor c of the formulas is 0.434294481, the program's constant: close to, but not exactly, the
decadic logarithm of e, so that ``t_ini`` is close to, but not exactly, 100 x 10**-A0.
)";

// The messages quoted under Raises are worded by the argument readers: RealsOf gives those on
// shape and type, CheckFinite those with an index, so new wording there has to be copied here. The
// remark on widening matters to a user who compares results with a file's: the float64 nearest to
// 0.1 is about 0.1000000000000000055, and widening keeps that error, while the text "0.1" read
// from a file is rounded once, straight to the wider type.
constexpr const char* SpectrumDoc =
    R"(A spectrum: wavelengths and the absorbances before irradiation and at saturation.

Parameters
----------
nm, a0, at : array_like
    One-dimensional, of one length, of finite real numbers: wavelength (nm), absorbance before
    irradiation, absorbance at saturation. They are converted to ``numpy.longdouble``; a float64 value is
    widened as it is, so a float64 0.1 is not the 80-bit number that a file's "0.1" gives (read the file
    for that).

Attributes
----------
nm, a0, at : numpy.ndarray
    The rows, ``numpy.longdouble``, read-only.
notes : list of str
    What an import found ("FILE: note"); empty for a spectrum read or made from arrays.
file : str or None
    The spectrum file it was read from; None for one made from arrays or imported.

Raises
------
OptionError
    For arrays of different lengths (``nm and a0 differ in length (5 and 4)``) or of another shape
    (``a0 must be 1-D, not 2-D``), values that are not real numbers (texts, complex numbers, True or
    False, None), and NaN or infinity, named with its index from 0 (``a0[17] is NaN``, ``at[3] is
    infinite``).

See Also
--------
read_spectrum, import_spectra
)";

// The flux is relative, so only the proportions between points carry meaning. Power has to be
// converted because a photon's energy falls as 1/wavelength: equal power at 400 and 800 nm stands
// for photon numbers in the proportion 1 to 2. quantity therefore tells what the file held, while
// flux is in photons whichever it was.
constexpr const char* SourceDoc = R"(A light source: relative spectral photon flux per nm.

Made by `read_source`.

Attributes
----------
nm, flux : numpy.ndarray
    The source's points, ``numpy.longdouble``, read-only.
quantity : str
    What the file's values were read as: ``"photons"`` or ``"power"`` (made photons per nm).
notes : list of str
    How the file was read.
file : str
    The file it was read from.
)";

constexpr const char* SeriesDoc = R"(The figures over irradiation time, a line for each time, time 0 first.

Made by `series`. The pigment is taken as not consumed: its absorbance is the before spectrum's at every
time.

Attributes
----------
time : numpy.ndarray
    The times, as given, in `unit`.
time_text : list of str
    The times as written in the file or given.
absorbed_before, pigment, solution : numpy.ndarray
    The shares of the light, percent: the pigment's before irradiation, the pigment's and the whole
    solution's at each time.
effect : numpy.ndarray
    ``pigment / absorbed_before``.
effective_time : numpy.ndarray
    The trapezoid integral of the effect from 0: how long the pigment alone would have been irradiated
    to absorb the same light.
outside : numpy.ndarray or None
    Under a source, the share of its light outside the range, percent; None at one wavelength.
unit : str
    The times' unit: ``"s"``, ``"min"`` or ``"h"``.
from_nm, to_nm : numpy.longdouble
    The range every spectrum of the run covers.
notes : list of str
    What the reading found ("FILE: note").
)";

// The result is bytes, so the CR LF line ends stay as they are when a caller writes it to a file
// opened in binary mode. The limits on the mark keep a number readable: digits, signs and E
// already have a meaning in a text such as -1.5E-3, and TAB, which separates the fields, is not
// printable and so cannot be the mark.
constexpr const char* TableTsvDoc = R"(The whole table as File > Save writes it.

Parameters
----------
decimal_mark : str, optional
    The decimal mark of the numbers, one character (default ``"."``).

Returns
-------
bytes
    A title line and a line for each row, ten TAB-separated fields, CR LF after each line: the bytes of
    ``absinhib-batch table``.

Raises
------
OptionError
    For a decimal mark that is not one printable character other than a digit, a sign or E.
OptionTypeError
    For a decimal mark that is not a str.
)";

constexpr const char* TableResultsTsvDoc =
    R"(Six columns on a regular wavelength grid, as save_results writes them.

Parameters
----------
initial_nm, final_nm : float or int or str, optional
    The first and last wavelengths (default 360 and 600), finite; a text is read as the window reads its
    field and ``absinhib-batch results --from`` and ``--to`` read theirs, an int as its decimal text.
nm_interval : int or str, optional
    The step in nm (default 5), read as ``absinhib-batch results --step`` reads its text (an int's in
    decimal): a whole number of 32 bits, taken between 1 and 10000 as the window's field takes it.
decimal_mark : str, optional
    The decimal mark of the numbers, one character (default ``"."``).

Returns
-------
bytes
    The bytes of ``absinhib-batch results``.

Raises
------
OptionError
    For a text that is not a number, a wavelength that is NaN or infinite (``initial_nm is NaN``), a step
    that is not a whole number of 32 bits, a decimal mark that cannot be one, or an argument that cannot
    be read (its own ``__index__`` or ``__str__`` raising, an int of more digits than Python writes out).
OptionTypeError
    For a wavelength that is neither a number nor a str, a step or a wavelength of True or False, or a
    decimal mark that is not a str.
SpectrumError
    When the range's arithmetic fails (a span beyond the program's numbers), as the window's save says.
)";

// A relative source is enough for figures that are shares of its light: a factor common to every
// flux value cancels between the light absorbed and the total. Where the source gives nothing in
// the table's range that total is 0 and no share exists, hence WeightingError. A path is read with
// read_source's defaults; a caller who needs power, columns or another option has to call
// read_source first and pass the Source.
constexpr const char* TableWeightedDoc =
    R"(The table's figures under a light source, as ``absinhib-batch weighted`` gives them.

Parameters
----------
source : Source or str or os.PathLike
    A light source (`read_source`), or the path of one, read as `read_source` reads it by default (and
    as `series` reads its ``source``).

Returns
-------
Weighted
    The figures.

Raises
------
WeightingError
    When the ranges do not overlap, or the source gives nothing in the table's range.
InstrumentFileError
    For a path that cannot be read as a light source.
OptionError
    For a path that no file can have (one holding a NUL character).
OptionTypeError
    For a source that is neither a Source nor a path.
SpectrumError
    When the weighing's arithmetic fails, as a row's would.
)";

// pandas is imported by the DataFrame helper at the time of the call, not with the module, so its
// absence shows only here, as Python's own ImportError and not as an absinhib.Error. Code that
// catches only absinhib.Error will let it through.
constexpr const char* TableToPandasDoc =
    R"(The table as a pandas DataFrame of its ten columns (pandas must be installed).

The columns are named as the table's attributes and keep their ``numpy.longdouble`` values.

Returns
-------
pandas.DataFrame
    A row for each row of the table.

Raises
------
ImportError
    When pandas is not installed (Debian: python3-pandas).
)";

// One failing row fails the whole table: the caller gets the exception and no partial table. Its
// row attribute comes from the FailurePlace that WithoutGil reads after the work has stopped, so
// it names the row reached at that moment.
constexpr const char* SpectrumTableDoc =
    R"(The results table, computed once, every row's arithmetic checked as the window's open checks it.

Returns
-------
Table

Raises
------
SpectrumError
    At the first row whose arithmetic fails (``row`` holds it), as the window's error box would say.
)";

// The two exceptions for the mark follow the order of MarkOf's checks: the type is looked at
// first, so 5 raises OptionTypeError, and only a str has its text read, so ";;" raises
// OptionError.
constexpr const char* SeriesTsvDoc = R"(The series table as ``absinhib-batch series`` writes it.

Parameters
----------
decimal_mark : str, optional
    The decimal mark of the numbers, one character (default ``"."``).

Returns
-------
bytes

Raises
------
OptionError
    For a decimal mark that is not one printable character other than a digit, a sign or E.
OptionTypeError
    For a decimal mark that is not a str.
)";

// The number of columns depends on how the series was made: seven under a light source, six at one
// wavelength, where the attribute outside is None and has no column. Code that takes columns by
// position should therefore not count on a seventh; effective_time is the sixth in both cases.
constexpr const char* SeriesToPandasDoc =
    R"(The series as a pandas DataFrame, a row for each time (pandas must be installed).

The columns are those of the series table, in its order and named as the series' attributes: ``time``,
``absorbed_before``, ``pigment``, ``solution``, ``effect``, ``effective_time``, and ``outside`` under a
light source. They keep their ``numpy.longdouble`` values.

Returns
-------
pandas.DataFrame
    A row for each time, time 0 first.

Raises
------
ImportError
    When pandas is not installed (Debian: python3-pandas).
)";

// Unlike the writing methods, this function has no decimal_mark: a file written with a decimal
// comma is not read by naming the mark here. Since the table is computed at once, a row whose
// arithmetic fails is reported by this call and not later by table(). The 401 in the example is
// the row count of that example file and changes with it.
constexpr const char* ReadSpectrumDoc = R"(Read a spectrum file exactly as the window's open command does.

The file holds a wavelength (nm), an absorbance before irradiation and an absorbance at saturation on each
line. The table is computed at once, as the open computes it.

Parameters
----------
path : str or os.PathLike
    The spectrum file. Its numbers are read with "." as the decimal mark, as ``absinhib-batch`` reads
    them whatever its ``--decimal-mark``.

Returns
-------
Spectrum

Raises
------
SpectrumError
    For a file that cannot be read, a row that is not three numbers or whose arithmetic fails; ``row``
    holds the row and ``str(e)`` the line ``absinhib-batch table`` writes.
OptionError
    For a path that no file can have (one holding a NUL character).
OptionTypeError
    For a path that is not a str, bytes or os.PathLike.

Examples
--------
>>> spectrum = absinhib.read_spectrum("examples/spectrum.txt")
>>> len(spectrum.table())
401
)";

// The kind of sequence decides its meaning. A tuple of two is a pair, one value for each spectrum,
// while a list is a single value: columns=[1, 2] means X in column 1 and Y in column 2 for both
// files, and columns=("1,2", "1,3") takes Y from column 2 before and column 3 after. The grid's
// tuple is told apart by its three members, as in (400, 700, 1). The x units meet in nm: 0.4 um
// and 25000 1/cm are both 400.
constexpr const char* ImportSpectraDoc =
    R"(Import the spectrum before irradiation and the one at saturation from instrument files.

As ``absinhib-batch import``: delimited text (columns, pairs, y columns, spectra in rows), JCAMP-DX or the
fixed-layout instrument ASCII, brought to nm and absorbance and combined onto one wavelength grid.

Parameters
----------
before : str or os.PathLike
    The file of the spectrum before irradiation.
after : str or os.PathLike, optional
    The file of the spectrum at saturation; without it, `before` holds both (the next spectrum after the
    before one, unless the options choose).
**options
    The import's options, each as the batch command's: ``columns`` ("X,Y", or a list [X, Y], or
    "X,Y,Y2" for one file), ``spectrum`` (a number from 1 or a title), ``x_unit`` ("nm", "um", "1/cm"),
    ``y_unit`` ("absorbance", "transmittance", "percent-transmittance", "epsilon", "log-epsilon"),
    ``conc_path``, ``scale``, ``grid`` ("FROM:TO:STEP" or a tuple of three). A tuple ``(before, after)``
    gives each spectrum its own value, as the batch's ``before:`` and ``after:`` prefixes. A value is a str
    or a number, written as Python writes it; only ``columns`` and ``grid`` take a list, of texts or
    numbers.

Returns
-------
Spectrum
    The combined rows, with the import's notes.

Raises
------
InstrumentFileError
    For a file that cannot be read or imported as it stands.
OptionError
    For an option whose value cannot be read, a pair that is not of two, or a path that no file can
    have.
OptionTypeError
    For a keyword that is not an option, an option of True or False or of a type it does not take (a
    list for another option than ``columns`` and ``grid``, a list of lists, bytes), or a path that is
    not a str, bytes or os.PathLike.
)";

// A file without a spectrum raises InstrumentFileError, so a caller need not handle an empty list.
// The options have no before and after sides here, because one file is listed and each option
// holds for all its spectra.
constexpr const char* ListSpectraDoc =
    R"(The spectra an instrument file holds, as ``absinhib-batch import --list`` lists them.

Parameters
----------
path : str or os.PathLike
    The instrument file.
**options
    ``columns``, ``x_unit`` and ``y_unit``, read for every spectrum alike.

Returns
-------
list of SpectrumListing

Raises
------
InstrumentFileError
    When the file holds no spectrum the readers can find.
OptionError
    For an option whose value cannot be read, or a path that no file can have.
OptionTypeError
    For a keyword that is not an option, an option of True or False, or a path that is not a str, bytes
    or os.PathLike.
)";

// power has three states, so None must not be treated as False: None leaves the choice to the
// file's y unit, while False declares the values photon flux. A number such as 1 or 0 is not taken
// in place of True or False. Only one spectrum is read, which is why a pair (before, after) is
// refused.
constexpr const char* ReadSourceDoc =
    R"(Read a light source, as ``absinhib-batch weighted --source`` reads it.

Parameters
----------
path : str or os.PathLike
    The source's file, in any layout the import reads; x in nm, um or 1/cm.
power : bool or None, optional
    True: the values are spectral power; False: photon flux; None (default): the file's y unit decides.
**options
    ``columns`` ("X,Y"), ``spectrum`` and ``x_unit``, as the batch's ``--source-...`` options.

Returns
-------
Source

Raises
------
InstrumentFileError
    For a file that cannot be read as a light source.
OptionError
    For an option whose value cannot be read, a pair (before, after), or a path that no file can have.
OptionTypeError
    For a keyword that is not an option, an option of True or False, a `power` that is not True, False
    or None, or a path that is not a str, bytes or os.PathLike.
)";

// source and at exclude each other because they fix how a table is reduced to one line: weighted
// over the range, or taken at one wavelength. The form of times matters: the single text "0,30,60"
// is three times and so is the list [0, 30, 60], but an item "0,30" inside a list is refused,
// since each item stands for one time. A set is refused because it has no order to match to the
// spectra.
constexpr const char* SeriesFunctionDoc =
    R"(The figures over irradiation time from a series of spectra, as ``absinhib-batch series``.

Parameters
----------
before : str or os.PathLike
    The instrument file of the spectrum before irradiation.
series : str or os.PathLike or list or tuple of them, optional
    One file whose every spectrum is a time, or several files of one spectrum each (with `times`).
    Without it, the before file's later spectra are the series, timed from its first one.
source : Source or str or os.PathLike, optional
    Weigh each time's table by this light source, or by the one at this path, read as `read_source`
    reads it by default.
at : float or str, optional
    Or take each time's figures at this wavelength (nm). One of `source` and `at` is required.
times : list or tuple or 1-D array of float or str, or str, optional
    The times of the series in its order, each a number or the text of one time; or one text of them all,
    as ``--times`` takes it (``"0,30,60"``). Without them, each spectrum's label.
time_unit : {"s", "min", "h"}, optional
    The unit of `times` and of labels whose title states none (default "s").
**options
    The import's options, as `import_spectra` takes them; ``after`` of a pair is the series.

Returns
-------
Series

Raises
------
InstrumentFileError
    For a file that cannot be read, a label that is not a time, two spectra at one time, a series that
    shares no range with the before spectrum, a source that misses it.
OptionError
    For an option whose value cannot be read, neither or both of `source` and `at`, an item of `times`
    that holds more than one time, or a path that no file can have.
OptionTypeError
    For a keyword that is not an option, an option of True or False, a path, a `series`, `source`, `at`,
    `times` (a set, a mapping, an iterator) or `time_unit` of a type the function does not take.
SpectrumError
    When the figures' arithmetic fails, at the before file.
)";

// The attributes' help texts, a line each.
constexpr const char* SpectrumNmDoc = "Wavelengths, nm: a read-only numpy.longdouble array.";
constexpr const char* SpectrumA0Doc = "Absorbances before irradiation: a read-only numpy.longdouble array.";
constexpr const char* SpectrumAtDoc = "Absorbances at saturation: a read-only numpy.longdouble array.";
// Notes and file exclude each other: an imported spectrum can have notes but its file is None, and
// one read from a spectrum file has a file but no notes.
constexpr const char* SpectrumNotesDoc =
    "What the import found, a list of \"FILE: note\" texts; empty for a file read or arrays.";
constexpr const char* SpectrumFileDoc = "The spectrum file it was read from, or None.";
// Order matters for a source given in wavenumbers, where rising x means falling wavelength: 20000
// and 25000 1/cm are 500 and 400 nm.
constexpr const char* SourceNmDoc =
    "The source's wavelengths, nm, in order: a read-only numpy.longdouble array.";
constexpr const char* SourceFluxDoc =
    "Relative photon flux per nm at each wavelength: a read-only numpy.longdouble array.";
// Describes the file's values only; the flux attribute is photon flux in both cases.
constexpr const char* SourceQuantityDoc = "What the file's values were read as: \"photons\" or \"power\".";
constexpr const char* SourceNotesDoc = "How the file was read, a list of texts.";
constexpr const char* SourceFileDoc = "The file it was read from.";
// Keeps the spelling that the numeric time attribute loses: a given "1.50" stays "1.50" here and
// is 1.5 there.
constexpr const char* SeriesTimeTextDoc = "The times as written in the file or given, a list of texts.";
constexpr const char* SeriesUnitDoc = "The times' unit: \"s\", \"min\" or \"h\".";
// The common range runs from the highest first wavelength to the lowest last one: spectra over
// 300-700, 350-800 and 320-650 nm share 350 to 650.
constexpr const char* SeriesFromNmDoc = "The first wavelength every spectrum of the run covers, nm.";
constexpr const char* SeriesToNmDoc = "The last wavelength every spectrum of the run covers, nm.";
constexpr const char* SeriesNotesDoc = "What the reading found, a list of \"FILE: note\" texts.";

// What each column holds, for help(), which adds the column's header text.
constexpr std::array<const char*, ResultRow::Columns> ColumnDocs = {
    "Wavelength, nm",
    "Absorbance before irradiation, A0: the pigment alone",
    "Absorbance at saturation, At: the pigment and its photoproduct",
    "Percent transmittance before irradiation, exp(-A0/c) x 100",
    "Percent transmittance at saturation, exp(-At/c) x 100",
    "Percent of the light absorbed before irradiation, 100 - t_ini",
    "Percent of the light the whole solution absorbs at saturation, 100 - t_sat",
    "Percent the pigment absorbs before irradiation, (1 - exp(-A0/c)) x 100",
    "Percent the pigment still absorbs at saturation, (1 - exp(-At/c)) x (A0 x 100 / At)",
    "The absorption-inhibition effect absd_sat / absd_ini; 0 where absd_ini is exactly 0"};
