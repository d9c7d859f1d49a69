// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/Functions.h"

#include "analysis/FigureChecks.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "analysis/SourceWeighting.h"
#include "analysis/StringGrid.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchInputs.h"
#include "batch/BatchSeries.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/LightSource.h"
#include "import/SpectrumImport.h"
#include "kinetics/SeriesInput.h"
#include "python/Arguments.h"
#include "python/Conversions.h"
#include "python/OptionKeywords.h"
#include "python/PythonErrors.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// The rows of the table as the window's grid holds them, their texts in `mark`.
void FillGrid(StringGrid& grid, const Spectrum& spectrum, char mark) {
    // The grid is sized to LineCount before any row is set. Rows count from 1 in the grid and in
    // the three data arrays alike, so one i serves both and element 0 of the arrays is not read. A
    // LineCount of 0 sets no rows.
    PrepareResultsTable(grid, spectrum.data.LineCount);
    for (std::int32_t i = 1; i <= spectrum.data.LineCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        grid.SetResultRow(i, spectrum.data.WavelengthData[k], spectrum.data.AbsIniData[k],
                          spectrum.data.AbsSatData[k], mark);
    }
}

// --- options ---------------------------------------------------------------------------------------------

// The keywords whose value may be a list, and what joins its items in the batch's option: the columns
// (X,Y or X,Y,Y2) and the grid (FROM:TO:STEP).
const char* ListJoin(const std::string& keyword) {
    // A null result tells OptionText that the keyword takes a single value. With the joins here,
    // columns=["1", "2"] becomes "1,2" and grid=(300, 600, 5) becomes "300:600:5".
    return keyword == "columns" ? "," : keyword == "grid" ? ":" : nullptr;
}

// A value of the option `keyword` as the batch command takes it: a text as it stands, a number as Python
// writes it; for the columns and the grid, a list (the grid's a tuple too) of them, joined as the option
// joins them.
std::string OptionText(const py::handle& value, const std::string& keyword) {
    const char* join = ListJoin(keyword);
    // A tuple counts as a list for the grid alone: for the columns, ImportOptionsOf has already
    // read a tuple as the pair (before, after).
    if (join != nullptr &&
        (py::isinstance<py::list>(value) || (keyword == "grid" && py::isinstance<py::tuple>(value)))) {
        return ReadingArgument(keyword, [&] {
            std::string text;
            std::size_t index = 0;
            for (const py::handle item : value) {
                // One level only: a list of texts or numbers, never of lists (nor a list holding itself).
                if (py::isinstance<py::list>(item) || py::isinstance<py::tuple>(item)) {
                    RaiseOptionTypeError(keyword + " takes a list of texts or numbers, not of " +
                                         TypeName(item) + "s");
                }
                if (index > 0) {
                    text += join;
                }
                // The item goes on under its own name, such as "columns[1]", so that an error can
                // point at the item and not only at the keyword.
                text += ValueText(item, keyword + "[" + std::to_string(index) + "]", "a text or a number");
                ++index;
            }
            return text;
        });
    }
    const std::string takes = join != nullptr ? "a text, a number or a list of them" : "a text or a number";
    // A spectrum is chosen by its number from 1 or by a text: 1.5 is neither.
    if (keyword == "spectrum" && !py::isinstance<py::str>(value)) {
        // True and False are ints to Python and would pass the index check as 1 and 0, so they are
        // tested first. The index check admits integer types other than int, numpy's for example,
        // and turns floats away.
        if (IsTrueOrFalse(value) || PyIndex_Check(value.ptr()) == 0) {
            RaiseOptionTypeError("spectrum takes a whole number from 1 or a text, not " +
                                 (IsTrueOrFalse(value) ? std::string("True or False") : TypeName(value)));
        }
        std::string text = ValueText(value, keyword, takes);
        // The comparison is made between Python ints, so a number too large for a C++ integer does
        // not overflow here. 0 and negative numbers are refused, quoted in the text made just
        // before.
        if (WholeNumberOf(value, keyword) < py::int_(1)) {
            RaiseOptionError("spectrum takes a whole number from 1 or a text, not " + text);
        }
        return text;
    }
    return ValueText(value, keyword, takes);
}

// Does not return, so ImportOptionsOf goes on past its check only with a name from the known list.
[[noreturn]] void RaiseUnexpectedKeyword(const std::string& function, const std::string& keyword) {
    RaiseOptionTypeError(function + "() got an unexpected keyword argument '" + keyword + "'");
}

// The batch command's options for the keyword options of `function`: a tuple (before, after) sets each
// spectrum's own, any other value both. Where the function reads one spectrum (`pairs` false), a tuple is
// refused.
GivenOptions ImportOptionsOf(const py::dict& options, const std::vector<std::string>& known,
                             const std::string& function, bool pairs = true) {
    GivenOptions given;
    for (const auto& [key, value] : options) {
        const std::string name = Utf8Of(key, "a keyword");
        // The name is checked before the value, so a misspelt keyword raises even when its value
        // is None.
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            RaiseUnexpectedKeyword(function, name);
        }
        // None means the option was not given: no entry is added, and the reading of the options
        // sees nothing of it.
        if (value.is_none()) {
            continue;
        }
        const std::string option = OptionOfKeyword(name);
        // A value scale=(2, None) adds one entry, "before:2", while scale=2 adds "2" without a
        // prefix, for both spectra. The grid's tuple is its own FROM, TO, STEP and so is never
        // split into sides.
        if (py::isinstance<py::tuple>(value) && name != "grid") {
            if (!pairs) {
                RaiseOptionError(name + " takes no pair (before, after): a light source is one spectrum");
            }
            const py::tuple sides = value.cast<py::tuple>();
            // The size is settled before either side is read, since both sides are then taken by
            // index. An empty tuple or one of three is an error; (None, None) passes and adds
            // nothing.
            if (sides.size() != 2) {
                RaiseOptionError(name + " takes a pair (before, after) as a tuple of two, not of " +
                                 std::to_string(sides.size()));
            }
            if (!sides[0].is_none()) {
                given.emplace_back(option, "before:" + OptionText(sides[0], name));
            }
            if (!sides[1].is_none()) {
                given.emplace_back(option, "after:" + OptionText(sides[1], name));
            }
        } else {
            given.emplace_back(option, OptionText(value, name));
        }
    }
    return given;
}

// Shared by ImportSpectra and MakeSeries; ListSpectra and ReadSource pass shorter lists of their
// own. A name added here also goes through OptionOfKeyword and OptionText, which have to handle
// it.
const std::vector<std::string> ImportKeywords = {"columns",   "spectrum", "x_unit", "y_unit",
                                                 "conc_path", "scale",    "grid"};

// The light source `source` that a table is weighed by: a Source, or the path of one read as read_source
// reads it by default.
std::shared_ptr<Source> SourceOf(const py::object& source) {
    // A Source is shared, not read again, so one light source can weigh many tables at the cost of
    // one file read.
    if (py::isinstance<Source>(source)) {
        return source.cast<std::shared_ptr<Source>>();
    }
    if (!IsPath(source)) {
        RaiseOptionTypeError("source takes a Source or a path (str, bytes or os.PathLike), not " +
                             TypeName(source));
    }
    // The keyword is "source" here, where the module's read_source passes "path", so an error
    // about the path names the argument the caller wrote.
    return ReadSource(source, "source", py::none(), py::kwargs());
}

// A time or a wavelength of the argument `keyword` as the batch command takes it: a text as it stands, a
// number as Python writes it.
std::string TimeText(const py::handle& time, const std::string& keyword) {
    return ValueText(time, keyword, "a number or a str");
}

// Whether `value` is a list or a tuple, the sequences whose items are the series files or the times: a
// mapping would give its keys, a set no order, an iterator be used up.
bool IsListOrTuple(const py::handle& value) {
    return py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value);
}

// The times of the argument times as the batch command's --times: a text as it stands, or a list, a tuple
// or a 1-D array of times, each a number or the text of one.
std::string TimesText(const py::handle& times) {
    if (py::isinstance<py::str>(times)) {
        return Utf8Of(times, "times");
    }
    // The type is established before ndim is asked, because reinterpret_borrow does no check of
    // its own. A 1-D array is iterated like a list; a 0-D or 2-D one is refused with its dimension
    // in the message.
    const bool array = py::isinstance<py::array>(times);
    if (!IsListOrTuple(times) && !(array && py::reinterpret_borrow<py::array>(times).ndim() == 1)) {
        RaiseOptionTypeError(
            "times takes a str or a list of times, not " +
            (array ? "a " + std::to_string(py::reinterpret_borrow<py::array>(times).ndim()) + "-D array"
                   : TypeName(times)));
    }
    return ReadingArgument("times", [&] {
        std::string text;
        std::size_t index = 0;
        for (const py::handle time : times) {
            const std::string name = "times[" + std::to_string(index) + "]";
            const std::string item = TimeText(time, name);
            // Each item is one time: "0,30" would be two.
            if (item.find(',') != std::string::npos) {
                RaiseOptionError(name + " is one time, not '" + item + "'");
            }
            // The comma goes before each item but the first, so [0, 30, 60] becomes "0,30,60" and
            // an empty list an empty text.
            if (index > 0) {
                text += ',';
            }
            text += item;
            ++index;
        }
        return text;
    });
}

} // namespace

// Python objects are handled at both ends only: the mark is read first, the text is built from C++
// data with the GIL released, and the bytes are made once it is held again. Moving either end into
// the lambda would touch Python without the GIL.
py::bytes TableText(const Table& table, const py::handle& decimalMark) {
    const char mark = MarkOf(decimalMark);
    const std::string text = WithoutGil({table.spectrum->file, 0}, [&] {
        StringGrid grid(ResultRow::Columns, 1);
        FillGrid(grid, *table.spectrum, mark);
        return FullTableText(grid);
    });
    return py::bytes(text);
}

// The fields and the step are read while the GIL is held, so a bad value raises before the grid is
// filled. The fields are read with the same decimal mark as the output is written in.
py::bytes ResultsText(const Table& table, const py::handle& initialNm, const py::handle& finalNm,
                      const py::object& nmInterval, const py::handle& decimalMark) {
    const char mark = MarkOf(decimalMark);
    ResampleSettings settings;
    settings.Initial = FieldValue(initialNm, mark, "initial_nm");
    settings.Final = FieldValue(finalNm, mark, "final_nm");
    settings.Step = StepValue(nmInterval);
    const std::string text = WithoutGil({table.spectrum->file, 0}, [&] {
        // ResampledTableText is given no mark, so the scope has to stay open around it. It closes
        // when the lambda ends, on an exception too.
        const MarkScope scope(mark);
        StringGrid grid(ResultRow::Columns, 1);
        FillGrid(grid, *table.spectrum, mark);
        return ResampledTableText(grid, settings);
    });
    return py::bytes(text);
}

// SourceOf comes first because it may read a file and handles Python objects. The local shared
// pointer then keeps the light source alive while the GIL is released and other threads may drop
// their references to it.
py::object WeighTable(const Table& table, const py::object& sourceObject) {
    const std::shared_ptr<Source> source = SourceOf(sourceObject);
    const Spectrum& spectrum = *table.spectrum;
    const WeightedFigures figures = WithoutGil({spectrum.file, 0}, [&] {
        return WeighBySource(spectrum.Column(spectrum.data.WavelengthData),
                             spectrum.Column(spectrum.data.AbsIniData),
                             spectrum.Column(spectrum.data.AbsSatData), source->light.Spectrum());
    });
    // The doubts are looked for between the wavelengths the figures were taken over, so the
    // weighing has to come first.
    const TableDoubts doubts =
        DoubtsOf(spectrum.Column(spectrum.data.WavelengthData), spectrum.Column(spectrum.data.AbsIniData),
                 spectrum.Column(spectrum.data.AbsSatData), figures.fromNm, figures.toNm);
    return WeightedWithNotes(figures, doubts, spectrum.file);
}

// The path is put into the spectrum, its data and the failure place before the read, so the file
// can be named wherever the read stops.
std::shared_ptr<SpectrumObject> ReadSpectrum(const py::object& pathObject) {
    const std::string path = PathOf(pathObject, "path");
    auto spectrum = std::make_shared<Spectrum>();
    spectrum->file = path;
    FailurePlace place{path, 0};
    WithoutGil(place, [&] {
        SpectrumData& data = spectrum->data;
        data.SpectrumFileName = path;
        // The reader gets a pointer to the row of the failure place, so that a failure can be told
        // with the row it happened at. After a complete read the row goes back to 0, as no row is
        // at fault any more.
        ReadSpectrumFile(data, &place.row);
        place.row = 0;
    });
    // The open computes the table at once, and fails where a row's arithmetic does.
    auto object = std::make_shared<SpectrumObject>(SpectrumObject{spectrum, {}, {}});
    TableOf(*object);
    return object;
}

// The arguments are gathered as the batch's Import command would hold them, the plan and the
// import run without the GIL, and the combined rows are copied into a new spectrum. Unlike
// ReadSpectrum, this does not compute the table.
std::shared_ptr<SpectrumObject> ImportSpectra(const py::object& beforePath, const py::object& afterPath,
                                              const py::kwargs& options) {
    const std::string before = PathOf(beforePath, "before");
    BatchArguments args;
    args.command = BatchArguments::Command::Import;
    args.inputs = {before};
    // Without an after file, inputs holds the before path alone; its order, before then after,
    // tells the two apart.
    if (!afterPath.is_none()) {
        args.inputs.push_back(PathOf(afterPath, "after"));
    }
    args.importOptions = ImportOptionsOf(options, ImportKeywords, "import_spectra");
    // ImportInputs is handed this variable to keep up to date, and the second function given to
    // ReadingFiles returns it, so a failure names the file being read at that moment. Until then
    // it is the before file.
    std::string current = before;
    std::vector<std::string> notes;
    FailurePlace place;
    const CombinedSpectrum combined = WithoutGil(place, [&] {
        const ImportPlan plan = ReadingOptions(args.importOptions, [&] { return ReadImportPlan(args); });
        return ReadingFiles(
            [&] {
                return ImportInputs(
                    args, plan,
                    [&](const std::string& name, const std::string& note) {
                        // Notes are collected as C++ strings since the GIL is not held here; they
                        // become Python texts only when the notes property is read.
                        notes.push_back(name + ": " + note);
                    },
                    current);
            },
            [&] { return current; });
    });
    // The size is checked before SpectrumFromRows is asked for that many rows. This runs after
    // WithoutGil has returned, so the error is handed to RaiseFailure directly.
    if (combined.rows.size() > MaxRows) {
        RaiseFailure(std::make_exception_ptr(ImportError(
            before, 0, "the spectra combine into more than the " + MaxRowsText + " rows a spectrum holds")));
    }
    std::shared_ptr<Spectrum> spectrum = SpectrumFromRows(combined.rows.size());
    // The combined rows count from 0 and the spectrum's arrays from 1: rows[0] goes to element 1.
    for (std::size_t i = 0; i < combined.rows.size(); ++i) {
        spectrum->data.WavelengthData[i + 1] = combined.rows[i].nm;
        spectrum->data.AbsIniData[i + 1] = combined.rows[i].absBefore;
        spectrum->data.AbsSatData[i + 1] = combined.rows[i].absAfter;
    }
    return std::make_shared<SpectrumObject>(SpectrumObject{spectrum, std::move(notes), {}});
}

// The listing itself is made without the GIL as plain C++ records; the Python list and its records
// are built afterwards, with the GIL held.
py::list ListSpectra(const py::object& pathObject, const py::kwargs& options) {
    const std::string path = PathOf(pathObject, "path");
    BatchArguments args;
    args.command = BatchArguments::Command::Import;
    args.list = true;
    args.inputs = {path};
    args.importOptions = ImportOptionsOf(options, {"columns", "x_unit", "y_unit"}, "list_spectra");
    std::vector<SpectrumListing> listed = WithoutGil({path, 0}, [&] {
        // There is one file, the first input, so the plan's options for the before spectrum are
        // the ones used.
        const ImportOptions listOptions =
            ReadingOptions(args.importOptions, [&] { return ReadImportPlan(args).before; });
        return ReadingFiles([&] { return ListInstrumentSpectra(InputBytes(path), path, listOptions); },
                            [&]() -> const std::string& { return path; });
    });
    py::list records;
    const py::object record = RecordType("SpectrumListing");
    for (const SpectrumListing& entry : listed) {
        // A spectrum with a problem still gets its record, so the numbers of the others stay
        // visible. Its points and wavelength range are None, and the problem text says why.
        const bool readable = entry.problem.empty();
        records.append(record(TextOf(path), entry.number, TextOf(entry.title), TextOf(entry.xUnit),
                              TextOf(entry.yUnit),
                              readable ? py::object(py::int_(entry.points)) : py::object(py::none()),
                              readable ? Scalar(entry.fromNm) : py::object(py::none()),
                              readable ? Scalar(entry.toNm) : py::object(py::none()), TextOf(entry.problem)));
    }
    return records;
}

// Serves both the module's read_source and SourceOf. The source is filled while the GIL is
// released, which works because no Python object refers to it until it is returned.
std::shared_ptr<Source> ReadSource(const py::object& pathObject, const std::string& keyword,
                                   const py::object& power, const py::kwargs& options) {
    const std::string path = PathOf(pathObject, keyword);
    BatchArguments args;
    args.command = BatchArguments::Command::Weighted;
    args.source = path;
    // The first two characters, the dashes, are cut and the source prefix put in their place:
    // "--columns" becomes "--source-columns". Pairs are refused, so no value carries a before or
    // after prefix.
    for (const auto& [option, value] :
         ImportOptionsOf(options, {"columns", "spectrum", "x_unit"}, "read_source", false)) {
        args.importOptions.emplace_back("--source-" + option.substr(2), value);
    }
    // With None, sourceQuantity keeps its default and ReadLightSourceFile gets that; True sets
    // power and False photon flux.
    if (!power.is_none()) {
        // True or False only: a number or a text is no answer to whether the values are power.
        if (!IsTrueOrFalse(power)) {
            RaiseOptionTypeError("power takes True, False or None, not " + TypeName(power));
        }
        args.sourceQuantity =
            PyObject_IsTrue(power.ptr()) == 1 ? SourceQuantity::Power : SourceQuantity::PhotonFlux;
    }
    auto source = std::make_shared<Source>();
    source->file = path;
    WithoutGil({path, 0}, [&] {
        const ImportOptions sourceOptions =
            ReadingOptions(args.importOptions, [&] { return ReadSourceOptions(args); });
        source->light =
            ReadingFiles([&] { return ReadLightSourceFile(path, sourceOptions, args.sourceQuantity); },
                         [&]() -> const std::string& { return path; });
    });
    return source;
}

// All Python arguments are turned into C++ values first, with their errors raised on the way. The
// plan, the reading, the figures and the notes then follow in one stretch without the GIL, and the
// series is returned only if all of it succeeds.
std::shared_ptr<Series> MakeSeries(const py::object& beforePath, const py::object& series,
                                   const py::object& source, const py::object& at, const py::object& times,
                                   const py::object& timeUnit, const py::kwargs& options) {
    const std::string before = PathOf(beforePath, "before");
    BatchArguments args;
    args.command = BatchArguments::Command::Series;
    args.inputs = {before};
    // A single path is tested before the list, as a str is also a sequence and must not be taken
    // letter by letter. None or an empty list leaves the before file alone.
    if (IsPath(series)) {
        args.inputs.push_back(PathOf(series, "series"));
    } else if (!series.is_none()) {
        if (!IsListOrTuple(series)) {
            RaiseOptionTypeError("series takes a path (str, bytes or os.PathLike) or a list of them, not " +
                                 TypeName(series));
        }
        ReadingArgument("series", [&] {
            for (const py::handle path : series) {
                // The before file is already in inputs, so its size less one is the index in the
                // caller's list: the first item is met at size 1 and named "series[0]".
                args.inputs.push_back(PathOf(path, "series[" + std::to_string(args.inputs.size() - 1) + "]"));
            }
        });
    }
    if (source.is_none() && at.is_none()) {
        RaiseOptionError("series takes a light source (source=) or a wavelength (at=)");
    }
    // Past this check exactly one of the two is given, which the branches below rely on: no source
    // means that at is set.
    if (!source.is_none() && !at.is_none()) {
        RaiseOptionError("series takes a light source (source=) or a wavelength (at=), not both");
    }
    std::shared_ptr<Source> light;
    if (!source.is_none()) {
        light = SourceOf(source);
    } else {
        args.at = TimeText(at, "at");
    }
    if (!times.is_none()) {
        args.times = TimesText(times);
    }
    if (!timeUnit.is_none()) {
        if (!py::isinstance<py::str>(timeUnit)) {
            RaiseOptionTypeError("time_unit takes a str, not " + TypeName(timeUnit));
        }
        args.timeUnit = Utf8Of(timeUnit, "time_unit");
    }
    args.importOptions = ImportOptionsOf(options, ImportKeywords, "series");
    auto made = std::make_shared<Series>();
    std::string current = before;
    // A failure of the figures is the before file's, as the batch command's line says.
    WithoutGil({before, 0}, [&] {
        // The plan comes first because the request is built from it, and its grid is used again
        // for the figures.
        const ImportPlan plan = ReadingOptions(args.importOptions, [&] { return ReadSeriesPlan(args); });
        SeriesRequest request =
            ReadingOptions(args.importOptions, [&] { return SeriesRequestOf(args, plan); });
        // The hint is worded for a Python caller, with the keyword argument in place of a command
        // option.
        request.timesHint = "give the times with times=[T1, T2, ...]";
        SeriesLight seriesLight;
        if (light) {
            seriesLight.source = light->light.Spectrum();
        } else {
            // The wavelength is not one of the import options, so ReadingOptions is given an empty
            // list for it.
            seriesLight.atNm = ReadingOptions({}, [&] { return WavelengthOf(args.at); });
        }
        SeriesInput input;
        input = ReadingFiles(
            [&] {
                return ReadSeriesInput(request, [&](const std::string& name) {
                    // The name is set before the bytes are read, so a file that cannot be opened
                    // is already the one named in the error.
                    current = name;
                    return InputBytes(name);
                });
            },
            [&] { return current; });
        // Notes keep a fixed order: those of the reading, then those of the figures, then each
        // time's warning and note.
        for (const SeriesNote& note : input.notes) {
            made->notes.push_back(note.file + ": " + note.text);
        }
        made->unit = input.unit;
        made->withSource = seriesLight.source.has_value();
        try {
            // The series is moved, not copied, and is not used after this call. The before
            // spectrum's name is passed as it is, since the error and the notes below still need
            // it.
            made->result = SeriesFigures(input.before, input.beforeName, std::move(input.series), plan.grid,
                                         seriesLight);
        } catch (const WeightingError& error) {
            // The weighing error is turned into an import error so that it carries the before
            // file's name; row 0 stands for the file as a whole, as data rows count from 1.
            throw ImportError(input.beforeName, 0, error.Message());
        }
        for (const std::string& note : made->result.notes) {
            made->notes.push_back(input.beforeName + ": " + note);
        }
        // As the batch says them: what each time's figures cannot rest on, and its noisy zeros.
        for (const SeriesLine& line : made->result.lines) {
            // For a before file a.txt and the time 30 this gives "a.txt: time 30: ". The numbers
            // in the texts that follow use a point, whatever mark the table is later written with.
            const std::string where = input.beforeName + ": time " + line.timeText + ": ";
            const std::string warning = SeriesLineWarning(line, '.');
            if (!warning.empty()) {
                made->notes.push_back(where + "warning: " + warning);
            }
            const std::string note = SeriesLineNote(line, '.');
            if (!note.empty()) {
                made->notes.push_back(where + note);
            }
        }
    });
    return made;
}
