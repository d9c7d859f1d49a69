// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module absinhib: the program's table, import, light-source figures and irradiation series as
// numpy arrays of the program's own 80-bit values, over the same core as the window and absinhib-batch.
// Everything is computed by the core; this file only converts to and from Python.
#include "analysis/FigureChecks.h"
#include "analysis/FloatEnv.h"
#include "analysis/LargePages.h"
#include "analysis/NumberText.h"
#include "analysis/ResultRow.h"
#include "analysis/ResultsFill.h"
#include "analysis/SourceWeighting.h"
#include "analysis/StringGrid.h"
#include "analysis/WholeNumberText.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchInputs.h"
#include "batch/BatchSeries.h"
#include "batch/ErrorText.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/InstrumentText.h"
#include "import/LightSource.h"
#include "import/SpectrumImport.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"
#include "python/Arguments.h"
#include "python/OptionKeywords.h"
#include "python/PythonErrors.h"

#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// The program reads and writes number texts with one decimal mark for the whole process: a call that
// does sets it for its own duration, one such call at a time. Taken with the GIL released.
class MarkScope {
  public:
    explicit MarkScope(char mark) : lock(Mutex()), saved(DecimalMark()) { SetDecimalMark(mark); }
    ~MarkScope() { SetDecimalMark(saved); }
    MarkScope(const MarkScope&) = delete;
    MarkScope& operator=(const MarkScope&) = delete;

  private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    std::lock_guard<std::mutex> lock;
    char saved;
};

// Runs `work` without the GIL, in the program's arithmetic; a failure becomes the Python exception of its
// kind at `place` (read after the work, so that the work may set its row).
template <class Work> auto WithoutGil(const FailurePlace& place, Work work) -> decltype(work()) {
    std::exception_ptr failure;
    try {
        py::gil_scoped_release release;
        SetupArithmetic();
        return work();
    } catch (...) {
        failure = std::current_exception();
    }
    RaiseFailure(failure, place);
}

// Runs `read`, which reads instrument files. A file that cannot be read (a fault of the program's other
// than memory) is the instrument file's fault, named as the batch command names it: `name()` at the time.
template <class Read, class Name> auto ReadingFiles(Read read, Name name) -> decltype(read()) {
    try {
        return read();
    } catch (const ImportError&) {
        throw;
    } catch (const OutOfMemoryError&) {
        throw;
    } catch (const AppError& error) {
        throw ImportError(name(), 0, DescribeError(error));
    }
}

// Runs `read`, which reads the options `given` or the call's other arguments as the batch command's options;
// a value that it refuses is told in the module's keywords.
template <class Read> auto ReadingOptions(const GivenOptions& given, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const UsageError& error) {
        throw UsageError(KeywordMessage(error.what(), given));
    } catch (const FieldError& error) {
        throw UsageError(KeywordMessage(error.what(), given));
    }
}

// The decimal mark of the argument decimal_mark, read as the batch command reads --decimal-mark.
char MarkOf(const py::handle& decimalMark) {
    if (!py::isinstance<py::str>(decimalMark)) {
        RaiseOptionTypeError("decimal_mark takes a str, not " + TypeName(decimalMark));
    }
    const std::string text = Utf8Of(decimalMark, "decimal_mark");
    try {
        return ReadingOptions({}, [&] { return DecimalMarkFromOption(text); });
    } catch (...) {
        RaiseFailure(std::current_exception());
    }
}

// A new array of `count` of the program's numbers, read-only to Python once filled.
py::array_t<Real> NewReals(std::size_t count) {
    return py::array_t<Real>(static_cast<py::ssize_t>(count));
}

py::array_t<Real> ReadOnly(py::array_t<Real> array) {
    array.attr("flags").attr("writeable") = false;
    return array;
}

py::array_t<Real> ArrayOf(std::span<const Real> values) {
    py::array_t<Real> array = NewReals(values.size());
    std::copy(values.begin(), values.end(), array.mutable_data());
    return ReadOnly(std::move(array));
}

// One of the program's numbers as a numpy.longdouble.
py::object Scalar(Real value) {
    py::array_t<Real> array(std::vector<py::ssize_t>{});
    *array.mutable_data() = value;
    return array[py::tuple()];
}

py::list TextsOf(const std::vector<std::string>& texts) {
    py::list list;
    for (const std::string& text : texts) {
        list.append(TextOf(text));
    }
    return list;
}

// --- records ----------------------------------------------------------------------------------------------

py::object RecordType(const char* name) {
    return py::module_::import("absinhib").attr(name);
}

// --- spectra and tables -----------------------------------------------------------------------------------

// A spectrum: its rows as the open command holds them (from element 1), where they came from, and notes.
// Its rows never change once made, so that arrays may view them.
struct Spectrum {
    std::string file; // the spectrum file it was read from; "" for arrays and imports
    SpectrumData data;

    std::size_t Rows() const { return static_cast<std::size_t>(std::max(data.LineCount, 0)); }
    std::span<const Real> Column(const std::vector<Real>& column) const {
        return std::span<const Real>(column).subspan(1, Rows());
    }
};

struct Table;

// What Python holds as a Spectrum: the rows, an import's notes, and the table once made. The table views
// the rows, never this object, so that nothing holds itself alive.
struct SpectrumObject {
    std::shared_ptr<Spectrum> spectrum;
    std::vector<std::string> notes;
    std::shared_ptr<Table> table;
};

// A block of large pages that the columns of a big table view (MapLargeBlock), freed with the last of them.
struct LargeBlock {
    char* data;
    std::size_t size;
};
constexpr std::size_t LargeBlockBytes = std::size_t{2} << 20;

// The results table of a spectrum: its ten columns.
struct Table {
    std::shared_ptr<const Spectrum> spectrum;
    std::array<py::array_t<Real>, ResultRow::Columns> columns;
};

constexpr std::array<const char*, ResultRow::Columns> ColumnNames = {
    "nm",           "abs_ini",      "abs_sat",  "t_ini",    "t_sat",
    "absorbed_ini", "absorbed_sat", "absd_ini", "absd_sat", "ratio"};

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

// The most rows a spectrum holds: its count is an int32, and its columns hold 100 elements more.
constexpr std::size_t MaxRows = std::numeric_limits<std::int32_t>::max() - 101;
const std::string MaxRowsText = std::to_string(MaxRows);

std::shared_ptr<Spectrum> SpectrumFromRows(std::size_t rows) {
    auto spectrum = std::make_shared<Spectrum>();
    spectrum->data.LineCount = static_cast<std::int32_t>(rows);
    ResizeSpectrumArrays(spectrum->data, spectrum->data.LineCount);
    return spectrum;
}

std::shared_ptr<Spectrum> SpectrumFromArrays(const py::handle& nm, const py::handle& a0,
                                             const py::handle& at) {
    const auto reals = [](const py::handle& values, const std::string& name) {
        return ReadingArgument(name, [&] { return RealsOf(values, name); });
    };
    const RealArray wavelengths = reals(nm, "nm");
    const RealArray before = reals(a0, "a0");
    const RealArray after = reals(at, "at");
    for (const auto& [other, name] : {std::pair{&before, "a0"}, std::pair{&after, "at"}}) {
        if (other->size() != wavelengths.size()) {
            RaiseOptionError(std::string("nm and ") + name + " differ in length (" +
                             std::to_string(wavelengths.size()) + " and " + std::to_string(other->size()) +
                             ")");
        }
    }
    const auto rows = static_cast<std::size_t>(wavelengths.size());
    if (rows > MaxRows) {
        RaiseOptionError("nm holds " + std::to_string(rows) + " values: a spectrum holds at most " +
                         MaxRowsText + " rows");
    }
    CheckFinite(wavelengths, "nm");
    CheckFinite(before, "a0");
    CheckFinite(after, "at");
    auto spectrum = std::make_shared<Spectrum>();
    spectrum->data.LineCount = static_cast<std::int32_t>(rows);
    // The open's layout, written once: element 0 unused, the rows, then 99 zeros.
    const auto fill = [rows](std::vector<Real>& column, const Real* values) {
        column.reserve(rows + 100);
        AdviseLargePages(column.data(), column.capacity() * sizeof(Real));
        column.push_back(0);
        column.insert(column.end(), values, values + rows);
        column.resize(rows + 100);
    };
    fill(spectrum->data.WavelengthData, wavelengths.data());
    fill(spectrum->data.AbsIniData, before.data());
    fill(spectrum->data.AbsSatData, after.data());
    return spectrum;
}

// The table of `spectrum`, made once: every row's arithmetic as the open command checks it.
std::shared_ptr<Table> TableOf(SpectrumObject& object) {
    if (object.table) {
        return object.table;
    }
    const std::shared_ptr<Spectrum>& spectrum = object.spectrum;
    auto table = std::make_shared<Table>();
    table->spectrum = spectrum;
    const std::size_t rows = spectrum->Rows();
    std::array<std::span<Real>, ResultRow::Columns> spans;
    // The first three columns are the rows' own numbers: views of the spectrum's, which never change.
    const py::capsule keeper(new std::shared_ptr<const Spectrum>(spectrum),
                             [](void* kept) { delete static_cast<std::shared_ptr<const Spectrum>*>(kept); });
    const std::vector<Real>* own[] = {&spectrum->data.WavelengthData, &spectrum->data.AbsIniData,
                                      &spectrum->data.AbsSatData};
    for (std::size_t c = 0; c < std::size(own); ++c) {
        table->columns[c] = py::array_t<Real>({static_cast<py::ssize_t>(rows)}, own[c]->data() + 1, keeper);
    }
    constexpr std::size_t First = std::size(own);
    const std::size_t bytes = rows * sizeof(Real) * (spans.size() - First);
    if (bytes >= LargeBlockBytes) {
        // A big table's columns share one block of large pages: the first write to each fresh page is
        // much of the cost of filling a million rows, and 2 MiB pages make 512 times fewer of them.
        const std::size_t size = (bytes + LargeBlockBytes - 1) / LargeBlockBytes * LargeBlockBytes;
        char* block = MapLargeBlock(size);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        const py::capsule owner(new LargeBlock{block, size}, [](void* owned) {
            const auto* large = static_cast<LargeBlock*>(owned);
            UnmapLargeBlock(large->data, large->size);
            delete large;
        });
        for (std::size_t c = First; c < spans.size(); ++c) {
            Real* column = reinterpret_cast<Real*>(block) + (c - First) * rows;
            table->columns[c] = py::array_t<Real>({static_cast<py::ssize_t>(rows)}, column, owner);
            spans[c] = std::span<Real>(column, rows);
        }
    } else {
        for (std::size_t c = First; c < spans.size(); ++c) {
            table->columns[c] = NewReals(rows);
            spans[c] = std::span<Real>(table->columns[c].mutable_data(), rows);
        }
    }
    FailurePlace place{spectrum->file, 0};
    WithoutGil(place, [&] { FillResultValues(spectrum->data, spans, &place.row); });
    for (py::array_t<Real>& column : table->columns) {
        column = ReadOnly(std::move(column));
    }
    object.table = table;
    return table;
}

// The rows of the table as the window's grid holds them, their texts in `mark`.
void FillGrid(StringGrid& grid, const Spectrum& spectrum, char mark) {
    PrepareResultsTable(grid, spectrum.data.LineCount);
    for (std::int32_t i = 1; i <= spectrum.data.LineCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        grid.SetResultRow(i, spectrum.data.WavelengthData[k], spectrum.data.AbsIniData[k],
                          spectrum.data.AbsSatData[k], mark);
    }
}

py::bytes TableText(const Table& table, const py::handle& decimalMark) {
    const char mark = MarkOf(decimalMark);
    const std::string text = WithoutGil({table.spectrum->file, 0}, [&] {
        StringGrid grid(ResultRow::Columns, 1);
        FillGrid(grid, *table.spectrum, mark);
        return FullTableText(grid);
    });
    return py::bytes(text);
}

// A wavelength field's value: a text read as the window reads the field, and as the batch command reads
// --from and --to; a whole number as its decimal text is read, so that an int is the number that the
// batch gives for it, beyond the range of a float too; any other number as it stands.
Real FieldValue(const py::handle& value, char mark, const char* keyword) {
    const bool text = py::isinstance<py::str>(value);
    if (!text && (IsTrueOrFalse(value) || PyIndex_Check(value.ptr()) == 0)) {
        return RealOf(value, keyword, "a number or a str");
    }
    const std::string field = text ? Utf8Of(value, keyword) : ValueText(value, keyword, "a number or a str");
    std::optional<ConversionError> refused;
    const Real number = WithoutGil({}, [&]() -> Real {
        const MarkScope scope(mark);
        try {
            return TextToNumber(field);
        } catch (const ConversionError& error) {
            refused = error;
            return 0;
        }
    });
    if (refused) {
        RaiseOptionError(keyword, *refused);
    }
    return number;
}

// The interval field's value, read as the batch command reads --step: a text, or a number as its text
// (2.5 is no whole number), taken between the field's limits as leaving the field takes them.
std::int32_t StepValue(const py::handle& value) {
    if (IsTrueOrFalse(value)) {
        RaiseOptionTypeError("nm_interval takes a whole number, not True or False");
    }
    const std::string text = ValueText(value, "nm_interval", "a whole number or a str");
    const std::optional<std::int32_t> step = WholeNumberFromText(text);
    if (!step) {
        RaiseFailure(
            std::make_exception_ptr(UsageError("nm_interval: '" + text + "' is not a whole number")));
    }
    return std::clamp(*step, ResampleSettings::StepMinimum, ResampleSettings::StepMaximum);
}

py::bytes ResultsText(const Table& table, const py::handle& initialNm, const py::handle& finalNm,
                      const py::object& nmInterval, const py::handle& decimalMark) {
    const char mark = MarkOf(decimalMark);
    ResampleSettings settings;
    settings.Initial = FieldValue(initialNm, mark, "initial_nm");
    settings.Final = FieldValue(finalNm, mark, "final_nm");
    settings.Step = StepValue(nmInterval);
    const std::string text = WithoutGil({table.spectrum->file, 0}, [&] {
        const MarkScope scope(mark);
        StringGrid grid(ResultRow::Columns, 1);
        FillGrid(grid, *table.spectrum, mark);
        return ResampledTableText(grid, settings);
    });
    return py::bytes(text);
}

// --- options
// ------------------------------------------------------------------------------------------------

// The keywords whose value may be a list, and what joins its items in the batch's option: the columns
// (X,Y or X,Y,Y2) and the grid (FROM:TO:STEP).
const char* ListJoin(const std::string& keyword) {
    return keyword == "columns" ? "," : keyword == "grid" ? ":" : nullptr;
}

// A value of the option `keyword` as the batch command takes it: a text as it stands, a number as Python
// writes it; for the columns and the grid, a list (the grid's a tuple too) of them, joined as the option
// joins them.
std::string OptionText(const py::handle& value, const std::string& keyword) {
    const char* join = ListJoin(keyword);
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
                text += ValueText(item, keyword + "[" + std::to_string(index) + "]", "a text or a number");
                ++index;
            }
            return text;
        });
    }
    const std::string takes = join != nullptr ? "a text, a number or a list of them" : "a text or a number";
    // A spectrum is chosen by its number from 1 or by a text: 1.5 is neither.
    if (keyword == "spectrum" && !py::isinstance<py::str>(value)) {
        if (IsTrueOrFalse(value) || PyIndex_Check(value.ptr()) == 0) {
            RaiseOptionTypeError("spectrum takes a whole number from 1 or a text, not " +
                                 (IsTrueOrFalse(value) ? std::string("True or False") : TypeName(value)));
        }
        std::string text = ValueText(value, keyword, takes);
        if (WholeNumberOf(value, keyword) < py::int_(1)) {
            RaiseOptionError("spectrum takes a whole number from 1 or a text, not " + text);
        }
        return text;
    }
    return ValueText(value, keyword, takes);
}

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
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            RaiseUnexpectedKeyword(function, name);
        }
        if (value.is_none()) {
            continue;
        }
        const std::string option = OptionOfKeyword(name);
        if (py::isinstance<py::tuple>(value) && name != "grid") {
            if (!pairs) {
                RaiseOptionError(name + " takes no pair (before, after): a light source is one spectrum");
            }
            const py::tuple sides = value.cast<py::tuple>();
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

const std::vector<std::string> ImportKeywords = {"columns",   "spectrum", "x_unit", "y_unit",
                                                 "conc_path", "scale",    "grid"};

// --- the functions
// ------------------------------------------------------------------------------------------

std::shared_ptr<SpectrumObject> ReadSpectrum(const py::object& pathObject) {
    const std::string path = PathOf(pathObject, "path");
    auto spectrum = std::make_shared<Spectrum>();
    spectrum->file = path;
    FailurePlace place{path, 0};
    WithoutGil(place, [&] {
        SpectrumData& data = spectrum->data;
        data.SpectrumFileName = path;
        ReadSpectrumFile(data, &place.row);
        place.row = 0;
    });
    // The open computes the table at once, and fails where a row's arithmetic does.
    auto object = std::make_shared<SpectrumObject>(SpectrumObject{spectrum, {}, {}});
    TableOf(*object);
    return object;
}

std::shared_ptr<SpectrumObject> ImportSpectra(const py::object& beforePath, const py::object& afterPath,
                                              const py::kwargs& options) {
    const std::string before = PathOf(beforePath, "before");
    BatchArguments args;
    args.command = BatchArguments::Command::Import;
    args.inputs = {before};
    if (!afterPath.is_none()) {
        args.inputs.push_back(PathOf(afterPath, "after"));
    }
    args.importOptions = ImportOptionsOf(options, ImportKeywords, "import_spectra");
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
                        notes.push_back(name + ": " + note);
                    },
                    current);
            },
            [&] { return current; });
    });
    if (combined.rows.size() > MaxRows) {
        RaiseFailure(std::make_exception_ptr(ImportError(
            before, 0, "the spectra combine into more than the " + MaxRowsText + " rows a spectrum holds")));
    }
    std::shared_ptr<Spectrum> spectrum = SpectrumFromRows(combined.rows.size());
    for (std::size_t i = 0; i < combined.rows.size(); ++i) {
        spectrum->data.WavelengthData[i + 1] = combined.rows[i].nm;
        spectrum->data.AbsIniData[i + 1] = combined.rows[i].absBefore;
        spectrum->data.AbsSatData[i + 1] = combined.rows[i].absAfter;
    }
    return std::make_shared<SpectrumObject>(SpectrumObject{spectrum, std::move(notes), {}});
}

// --- light sources and series --------------------------------------------------------------------------

// A light source as read, with the file it came from.
struct Source {
    std::string file;
    LightSource light;
};

// The light source at `pathObject`, the argument `keyword`.
std::shared_ptr<Source> ReadSource(const py::object& pathObject, const std::string& keyword,
                                   const py::object& power, const py::kwargs& options) {
    const std::string path = PathOf(pathObject, keyword);
    BatchArguments args;
    args.command = BatchArguments::Command::Weighted;
    args.source = path;
    for (const auto& [option, value] :
         ImportOptionsOf(options, {"columns", "spectrum", "x_unit"}, "read_source", false)) {
        args.importOptions.emplace_back("--source-" + option.substr(2), value);
    }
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

py::object Weighted(const WeightedFigures& figures) {
    return RecordType("Weighted")(Scalar(figures.fromNm), Scalar(figures.toNm),
                                  Scalar(figures.absorbedBefore), Scalar(figures.pigmentAtSaturation),
                                  Scalar(figures.solutionAtSaturation), Scalar(figures.effect),
                                  Scalar(figures.outsidePercent));
}

// The figures with what the batch says of them: the warning that no light can have them, the note on
// absorbances slightly below 0, each "FILE: ..." as the batch writes it ('.' its mark).
py::object WeightedWithNotes(const WeightedFigures& figures, const TableDoubts& doubts,
                             const std::string& file) {
    py::object weighted = Weighted(figures);
    const std::string name = file.empty() ? std::string() : file + ": ";
    py::list notes;
    const std::string warning = FigureWarning(figures, doubts, '.');
    if (!warning.empty()) {
        notes.append(TextOf(name + "warning: " + warning));
    }
    const std::string note = NoisyZeroNote(doubts, '.');
    if (!note.empty()) {
        notes.append(TextOf(name + note));
    }
    weighted.attr("notes") = notes;
    return weighted;
}

// The light source `source` that a table is weighed by: a Source, or the path of one read as read_source
// reads it by default.
std::shared_ptr<Source> SourceOf(const py::object& source) {
    if (py::isinstance<Source>(source)) {
        return source.cast<std::shared_ptr<Source>>();
    }
    if (!IsPath(source)) {
        RaiseOptionTypeError("source takes a Source or a path (str, bytes or os.PathLike), not " +
                             TypeName(source));
    }
    return ReadSource(source, "source", py::none(), py::kwargs());
}

py::object WeighTable(const Table& table, const py::object& sourceObject) {
    const std::shared_ptr<Source> source = SourceOf(sourceObject);
    const Spectrum& spectrum = *table.spectrum;
    const WeightedFigures figures = WithoutGil({spectrum.file, 0}, [&] {
        return WeighBySource(spectrum.Column(spectrum.data.WavelengthData),
                             spectrum.Column(spectrum.data.AbsIniData),
                             spectrum.Column(spectrum.data.AbsSatData), source->light.Spectrum());
    });
    const TableDoubts doubts =
        DoubtsOf(spectrum.Column(spectrum.data.WavelengthData), spectrum.Column(spectrum.data.AbsIniData),
                 spectrum.Column(spectrum.data.AbsSatData), figures.fromNm, figures.toNm);
    return WeightedWithNotes(figures, doubts, spectrum.file);
}

// The lines of a series, kept for its text.
struct Series {
    SeriesResult result;
    bool withSource = false;
    TimeUnit unit = TimeUnit::Second;
    std::vector<std::string> notes;
};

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
            if (index > 0) {
                text += ',';
            }
            text += item;
            ++index;
        }
        return text;
    });
}

std::shared_ptr<Series> MakeSeries(const py::object& beforePath, const py::object& series,
                                   const py::object& source, const py::object& at, const py::object& times,
                                   const py::object& timeUnit, const py::kwargs& options) {
    const std::string before = PathOf(beforePath, "before");
    BatchArguments args;
    args.command = BatchArguments::Command::Series;
    args.inputs = {before};
    if (IsPath(series)) {
        args.inputs.push_back(PathOf(series, "series"));
    } else if (!series.is_none()) {
        if (!IsListOrTuple(series)) {
            RaiseOptionTypeError("series takes a path (str, bytes or os.PathLike) or a list of them, not " +
                                 TypeName(series));
        }
        ReadingArgument("series", [&] {
            for (const py::handle path : series) {
                args.inputs.push_back(PathOf(path, "series[" + std::to_string(args.inputs.size() - 1) + "]"));
            }
        });
    }
    if (source.is_none() && at.is_none()) {
        RaiseOptionError("series takes a light source (source=) or a wavelength (at=)");
    }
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
        const ImportPlan plan = ReadingOptions(args.importOptions, [&] { return ReadSeriesPlan(args); });
        SeriesRequest request =
            ReadingOptions(args.importOptions, [&] { return SeriesRequestOf(args, plan); });
        request.timesHint = "give the times with times=[T1, T2, ...]";
        SeriesLight seriesLight;
        if (light) {
            seriesLight.source = light->light.Spectrum();
        } else {
            seriesLight.atNm = ReadingOptions({}, [&] { return WavelengthOf(args.at); });
        }
        SeriesInput input;
        input = ReadingFiles(
            [&] {
                return ReadSeriesInput(request, [&](const std::string& name) {
                    current = name;
                    return InputBytes(name);
                });
            },
            [&] { return current; });
        for (const SeriesNote& note : input.notes) {
            made->notes.push_back(note.file + ": " + note.text);
        }
        made->unit = input.unit;
        made->withSource = seriesLight.source.has_value();
        try {
            made->result = SeriesFigures(input.before, input.beforeName, std::move(input.series), plan.grid,
                                         seriesLight);
        } catch (const WeightingError& error) {
            throw ImportError(input.beforeName, 0, error.Message());
        }
        for (const std::string& note : made->result.notes) {
            made->notes.push_back(input.beforeName + ": " + note);
        }
        // As the batch says them: what each time's figures cannot rest on, and its noisy zeros.
        for (const SeriesLine& line : made->result.lines) {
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

py::array_t<Real> SeriesColumn(const Series& series, Real SeriesLine::*field) {
    py::array_t<Real> array = NewReals(series.result.lines.size());
    Real* out = array.mutable_data();
    for (const SeriesLine& line : series.result.lines) {
        *out++ = line.*field;
    }
    return ReadOnly(std::move(array));
}

// A column of a series' figures: its attribute, its field and what it holds, for help().
struct SeriesField {
    const char* name;
    Real SeriesLine::*field;
    const char* doc;
};

// The columns in the order of the series table; outside only under a light source.
constexpr std::array<SeriesField, 7> SeriesFields = {{
    {"time", &SeriesLine::time, "The times in `unit`, time 0 first: a numpy.longdouble array."},
    {"absorbed_before", &SeriesLine::absorbedBefore,
     "Percent of the light the pigment absorbs before irradiation, at each time."},
    {"pigment", &SeriesLine::pigment, "Percent of the light the pigment still absorbs at each time."},
    {"solution", &SeriesLine::solution, "Percent of the light the whole solution absorbs at each time."},
    {"effect", &SeriesLine::effect, "The effect at each time: pigment / absorbed_before."},
    {"effective_time", &SeriesLine::effectiveTime,
     "The trapezoid integral of the effect from time 0, in `unit`."},
    {"outside", &SeriesLine::outsidePercent,
     "Percent of the source's light outside the range at each time; None at one wavelength."},
}};

// The column `field` of `series`, None for the share outside a source that the series was not weighed by.
py::object SeriesValues(const Series& series, Real SeriesLine::*field) {
    if (field == &SeriesLine::outsidePercent && !series.withSource) {
        return py::none();
    }
    return SeriesColumn(series, field);
}

// A pandas DataFrame of `columns`, each kept as it is (numpy.longdouble).
py::object DataFrame(const py::dict& columns) {
    return py::module_::import("pandas").attr("DataFrame")(columns);
}

constexpr const char* RecordsSource = R"py(
import collections as _collections

class Weighted(_collections.namedtuple(
        "Weighted",
        "from_nm to_nm absorbed_before pigment_at_saturation solution_at_saturation effect outside")):
    notes = ()


Weighted.__doc__ = """The figures of a table under a light source, as ``absinhib-batch weighted`` writes them.

Every field is a ``numpy.longdouble``; percentages run from 0 to 100. Beside the fields, ``notes`` is the
list of what ``absinhib-batch weighted`` says of the figures on standard error: ``"FILE: warning: At
below A0 at 2 points (450 to 500 nm); ..."`` where no light can have them, and the count of absorbances
slightly below 0.

Attributes
----------
from_nm, to_nm : numpy.longdouble
    The overlap of the table's and the source's wavelengths.
absorbed_before : numpy.longdouble
    The share of the source's photons the pigment absorbs before irradiation, percent.
pigment_at_saturation : numpy.longdouble
    The share the pigment still absorbs at saturation, percent.
solution_at_saturation : numpy.longdouble
    The share the whole solution absorbs at saturation, percent.
effect : numpy.longdouble
    ``pigment_at_saturation / absorbed_before`` (0 when nothing is absorbed before).
outside : numpy.longdouble
    The share of the source's photons outside the table's range, percent.
"""

SpectrumListing = _collections.namedtuple(
    "SpectrumListing", "file spectrum title x_unit y_unit points from_nm to_nm problem")
SpectrumListing.__doc__ = """One spectrum of an instrument file, as ``absinhib-batch import --list`` lists it.

Attributes
----------
file : str
    The file as named.
spectrum : int
    Its number in the file, from 1, as the ``spectrum`` option takes it.
title : str
    Its title, ``""`` for none.
x_unit, y_unit : str
    The units it is read in; ``" (assumed)"`` follows a unit the file does not state. A y unit of
    ``"axis"`` marks another axis beside the x (wavenumbers beside nm, say): no spectrum, never read by
    default, though ``columns`` may take it as the x.
points : int or None
    Its usable points, or None when it cannot be read as it stands.
from_nm, to_nm : numpy.longdouble or None
    Its range in nm, or None when it cannot be read as it stands.
problem : str
    Why it cannot be read as it stands, ``""`` when it can.
"""
)py";

} // namespace

PYBIND11_MODULE(absinhib, module) {
    module.doc() = R"(absinhib: the absorption-inhibition effect of a photoproduct on a photosensitiser.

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
    SetupArithmetic();
    DefineErrors(module);
    py::exec(RecordsSource, module.attr("__dict__"));

    // The classes first, so that every signature names the classes it takes and returns.
    py::class_<Table, std::shared_ptr<Table>> table(module, "Table", R"(The results table of a spectrum.

Its ten columns are read-only ``numpy.longdouble`` arrays, one value a row, in the table's order: ``nm``,
``abs_ini``, ``abs_sat``, ``t_ini``, ``t_sat``, ``absorbed_ini`` ((100-T)ini), ``absorbed_sat``
((100-T)sat), ``absd_ini``, ``absd_sat`` and ``ratio`` (a_sat/a_ini). They are the values whose texts
the window shows, before they are made texts.

The divisor c of the formulas is 0.434294481, the program's constant: close to, but not exactly, the
decadic logarithm of e, so that ``t_ini`` is close to, but not exactly, 100 x 10**-A0.
)");
    py::class_<SpectrumObject, std::shared_ptr<SpectrumObject>> spectrum(
        module, "Spectrum",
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
)");
    py::class_<Source, std::shared_ptr<Source>> source(
        module, "Source",
        R"(A light source: relative spectral photon flux per nm.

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
)");
    py::class_<Series, std::shared_ptr<Series>> series(
        module, "Series", R"(The figures over irradiation time, a line for each time, time 0 first.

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
)");

    for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
        table.def_property_readonly(
            ColumnNames[c], [c](const Table& self) { return self.columns[c]; },
            (std::string(ColumnDocs[c]) + " (\"" + std::string(ResultHeaderTexts()[c]) + "\").").c_str());
    }
    table.def("__len__", [](const Table& self) { return self.spectrum->Rows(); })
        .def(
            "tsv",
            [](const Table& self, const Argument<StrShown>& mark) { return TableText(self, mark.value); },
            py::arg("decimal_mark") = ".", R"(The whole table as File > Save writes it.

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
)")
        .def(
            "results_tsv",
            [](const Table& self, const py::object& initialNm, const py::object& finalNm,
               const py::object& step, const Argument<StrShown>& mark) {
                return ResultsText(self, initialNm, finalNm, step, mark.value);
            },
            py::arg("initial_nm") = 360, py::arg("final_nm") = 600, py::arg("nm_interval") = 5,
            py::arg("decimal_mark") = ".",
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
)")
        .def(
            "weighted",
            [](const Table& self, const Argument<SourceShown>& source) {
                return WeighTable(self, source.value);
            },
            py::arg("source"),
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
)")
        .def(
            "to_pandas",
            [](const Table& self) {
                py::dict columns;
                for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
                    columns[ColumnNames[c]] = self.columns[c];
                }
                return DataFrame(columns);
            },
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
)")
        .def("__repr__", [](const Table& self) {
            return "<absinhib.Table of " + std::to_string(self.spectrum->Rows()) + " rows>";
        });

    spectrum
        .def(py::init([](const py::object& nm, const py::object& a0, const py::object& at) {
                 return std::make_shared<SpectrumObject>(
                     SpectrumObject{SpectrumFromArrays(nm, a0, at), {}, {}});
             }),
             py::arg("nm"), py::arg("a0"), py::arg("at"))
        .def_property_readonly(
            "nm",
            [](const SpectrumObject& self) {
                return ArrayOf(self.spectrum->Column(self.spectrum->data.WavelengthData));
            },
            "Wavelengths, nm: a read-only numpy.longdouble array.")
        .def_property_readonly(
            "a0",
            [](const SpectrumObject& self) {
                return ArrayOf(self.spectrum->Column(self.spectrum->data.AbsIniData));
            },
            "Absorbances before irradiation: a read-only numpy.longdouble array.")
        .def_property_readonly(
            "at",
            [](const SpectrumObject& self) {
                return ArrayOf(self.spectrum->Column(self.spectrum->data.AbsSatData));
            },
            "Absorbances at saturation: a read-only numpy.longdouble array.")
        .def_property_readonly(
            "notes", [](const SpectrumObject& self) { return TextsOf(self.notes); },
            "What the import found, a list of \"FILE: note\" texts; empty for a file read or arrays.")
        .def_property_readonly(
            "file",
            [](const SpectrumObject& self) {
                return self.spectrum->file.empty() ? py::object(py::none())
                                                   : py::object(TextOf(self.spectrum->file));
            },
            "The spectrum file it was read from, or None.")
        .def("__len__", [](const SpectrumObject& self) { return self.spectrum->Rows(); })
        .def(
            "table", [](SpectrumObject& self) { return TableOf(self); },
            R"(The results table, computed once, every row's arithmetic checked as the window's open checks it.

Returns
-------
Table

Raises
------
SpectrumError
    At the first row whose arithmetic fails (``row`` holds it), as the window's error box would say.
)")
        .def("__repr__", [](const SpectrumObject& self) {
            return TextOf("<absinhib.Spectrum of " + std::to_string(self.spectrum->Rows()) + " rows" +
                          (self.spectrum->file.empty() ? std::string() : " from " + self.spectrum->file) +
                          ">");
        });

    source
        .def_property_readonly(
            "nm", [](const Source& self) { return ArrayOf(self.light.nm); },
            "The source's wavelengths, nm, in order: a read-only numpy.longdouble array.")
        .def_property_readonly(
            "flux", [](const Source& self) { return ArrayOf(self.light.flux); },
            "Relative photon flux per nm at each wavelength: a read-only numpy.longdouble array.")
        .def_property_readonly(
            "quantity",
            [](const Source& self) {
                return self.light.quantity == SourceQuantity::Power ? "power" : "photons";
            },
            "What the file's values were read as: \"photons\" or \"power\".")
        .def_property_readonly(
            "notes", [](const Source& self) { return TextsOf(self.light.notes); },
            "How the file was read, a list of texts.")
        .def_property_readonly(
            "file", [](const Source& self) { return TextOf(self.file); }, "The file it was read from.")
        .def("__repr__", [](const Source& self) {
            return TextOf("<absinhib.Source of " + std::to_string(self.light.nm.size()) + " points from " +
                          self.file + ">");
        });

    for (const SeriesField& column : SeriesFields) {
        series.def_property_readonly(
            column.name, [field = column.field](const Series& self) { return SeriesValues(self, field); },
            column.doc);
    }
    series
        .def_property_readonly(
            "time_text",
            [](const Series& self) {
                py::list texts;
                for (const SeriesLine& line : self.result.lines) {
                    texts.append(TextOf(line.timeText));
                }
                return texts;
            },
            "The times as written in the file or given, a list of texts.")
        .def_property_readonly(
            "unit", [](const Series& self) { return std::string(TimeUnitName(self.unit)); },
            "The times' unit: \"s\", \"min\" or \"h\".")
        .def_property_readonly(
            "from_nm", [](const Series& self) { return Scalar(self.result.fromNm); },
            "The first wavelength every spectrum of the run covers, nm.")
        .def_property_readonly(
            "to_nm", [](const Series& self) { return Scalar(self.result.toNm); },
            "The last wavelength every spectrum of the run covers, nm.")
        .def_property_readonly(
            "notes", [](const Series& self) { return TextsOf(self.notes); },
            "What the reading found, a list of \"FILE: note\" texts.")
        .def("__len__", [](const Series& self) { return self.result.lines.size(); })
        .def("__repr__",
             [](const Series& self) {
                 const std::vector<SeriesLine>& lines = self.result.lines;
                 std::string text = "<absinhib.Series of " + std::to_string(lines.size()) + " times";
                 if (!lines.empty()) {
                     text += ", " + lines.front().timeText + " to " + lines.back().timeText + " " +
                             std::string(TimeUnitName(self.unit));
                 }
                 return TextOf(text + ">");
             })
        .def(
            "tsv",
            [](const Series& self, const Argument<StrShown>& decimalMark) {
                const char mark = MarkOf(decimalMark.value);
                return py::bytes(SeriesTableText(self.result, self.withSource, mark, "\r\n"));
            },
            py::arg("decimal_mark") = ".", R"(The series table as ``absinhib-batch series`` writes it.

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
)")
        .def(
            "to_pandas",
            [](const Series& self) {
                py::dict columns;
                for (const SeriesField& column : SeriesFields) {
                    if (const py::object values = SeriesValues(self, column.field); !values.is_none()) {
                        columns[column.name] = values;
                    }
                }
                return DataFrame(columns);
            },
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
)");

    module.def("read_spectrum", &ReadSpectrum, py::arg("path"),
               R"(Read a spectrum file exactly as the window's open command does.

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
)");
    module.def("import_spectra", &ImportSpectra, py::arg("before"), py::arg("after") = py::none(),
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
)");
    module.def(
        "list_spectra",
        [](const py::object& pathObject, const py::kwargs& options) {
            const std::string path = PathOf(pathObject, "path");
            BatchArguments args;
            args.command = BatchArguments::Command::Import;
            args.list = true;
            args.inputs = {path};
            args.importOptions = ImportOptionsOf(options, {"columns", "x_unit", "y_unit"}, "list_spectra");
            std::vector<SpectrumListing> listed = WithoutGil({path, 0}, [&] {
                const ImportOptions listOptions =
                    ReadingOptions(args.importOptions, [&] { return ReadImportPlan(args).before; });
                return ReadingFiles(
                    [&] { return ListInstrumentSpectra(InputBytes(path), path, listOptions); },
                    [&]() -> const std::string& { return path; });
            });
            py::list records;
            const py::object record = RecordType("SpectrumListing");
            for (const SpectrumListing& entry : listed) {
                const bool readable = entry.problem.empty();
                records.append(record(
                    TextOf(path), entry.number, TextOf(entry.title), TextOf(entry.xUnit), TextOf(entry.yUnit),
                    readable ? py::object(py::int_(entry.points)) : py::object(py::none()),
                    readable ? Scalar(entry.fromNm) : py::object(py::none()),
                    readable ? Scalar(entry.toNm) : py::object(py::none()), TextOf(entry.problem)));
            }
            return records;
        },
        py::arg("path"),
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
)");
    module.def(
        "read_source",
        [](const py::object& path, const py::object& power, const py::kwargs& options) {
            return ReadSource(path, "path", power, options);
        },
        py::arg("path"), py::arg("power") = py::none(),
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
)");
    module.def("series", &MakeSeries, py::arg("before"), py::arg("series") = py::none(), py::kw_only(),
               py::arg("source") = py::none(), py::arg("at") = py::none(), py::arg("times") = py::none(),
               py::arg("time_unit") = py::none(),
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
)");
}
