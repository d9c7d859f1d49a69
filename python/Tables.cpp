// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/Tables.h"

#include "analysis/LargePages.h"
#include "analysis/ResultsFill.h"
#include "python/Arguments.h"
#include "python/Conversions.h"

#include <new>
#include <utility>

namespace py = pybind11;

namespace {

// A block of large pages that the columns of a big table view (MapLargeBlock), freed with the last of them.
struct LargeBlock {
    char* data;
    // The rounded size that was mapped, not the bytes the columns use, since unmapping is given
    // the same size.
    std::size_t size;
};
// 2 MiB: both the size from which a table takes a shared block and the unit its block is rounded
// up to.
constexpr std::size_t LargeBlockBytes = std::size_t{2} << 20;

py::array_t<Real> SeriesColumn(const Series& series, Real SeriesLine::*field) {
    py::array_t<Real> array = NewReals(series.result.lines.size());
    Real* out = array.mutable_data();
    for (const SeriesLine& line : series.result.lines) {
        *out++ = line.*field;
    }
    return ReadOnly(std::move(array));
}

} // namespace

const std::string MaxRowsText = std::to_string(MaxRows);

std::shared_ptr<Spectrum> SpectrumFromRows(std::size_t rows) {
    auto spectrum = std::make_shared<Spectrum>();
    // The count is narrowed to int32 unchecked, so the caller must keep `rows` within MaxRows.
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
    // Both arrays are measured against nm, so after the loop one row count holds for all three, as
    // the copies below rely on.
    for (const auto& [other, name] : {std::pair{&before, "a0"}, std::pair{&after, "at"}}) {
        if (other->size() != wavelengths.size()) {
            RaiseOptionError(std::string("nm and ") + name + " differ in length (" +
                             std::to_string(wavelengths.size()) + " and " + std::to_string(other->size()) +
                             ")");
        }
    }
    const auto rows = static_cast<std::size_t>(wavelengths.size());
    // Checked before the cast to int32 and before any column is allocated. At the limit,
    // 2147483546 rows and the 100 extra elements make 2147483646, which still fits an int32.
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
        // Reserving the full length first means the advice covers the final memory before it is
        // written, and no later step moves the column. Three rows give 103 elements: one 0, the
        // three values and 99 zeros.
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

std::shared_ptr<Table> TableOf(SpectrumObject& object) {
    // Later calls return the same table, so its arithmetic runs once for each object.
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
        // Element 0 is unused, so each view starts at element 1.
        table->columns[c] = py::array_t<Real>({static_cast<py::ssize_t>(rows)}, own[c]->data() + 1, keeper);
    }
    // Columns 0 to 2 are views, so their spans stay empty; only the columns from 3 on get memory
    // to be filled.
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
        // Each column made below has this capsule as its base, so the block is unmapped when the
        // last of them is freed, whatever order Python drops them in.
        const py::capsule owner(new LargeBlock{block, size}, [](void* owned) {
            const auto* large = static_cast<LargeBlock*>(owned);
            UnmapLargeBlock(large->data, large->size);
            delete large;
        });
        for (std::size_t c = First; c < spans.size(); ++c) {
            // The columns lie back to back: column 3 starts at element 0 of the block, column 4 at
            // element `rows`.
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
    // FillResultValues gets the address of `place.row`, so the place of a failure can include its
    // row. It runs without the GIL and so must touch no Python object, which is why it works on
    // plain spans taken beforehand.
    FailurePlace place{spectrum->file, 0};
    WithoutGil(place, [&] { FillResultValues(spectrum->data, spans, &place.row); });
    // Done after the filling, and for the three views too: a write through one of them would
    // change the spectrum's own rows.
    for (py::array_t<Real>& column : table->columns) {
        column = ReadOnly(std::move(column));
    }
    // Stored only once the table is complete, so a failure above leaves the object without a table
    // and the next call computes it again.
    object.table = table;
    return table;
}

py::object TableFrame(const Table& table) {
    py::dict columns;
    // ColumnNames and the table's columns are matched by index, and the dictionary keeps this
    // order for the frame.
    for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
        columns[ColumnNames[c]] = table.columns[c];
    }
    return DataFrame(columns);
}

py::object SeriesValues(const Series& series, Real SeriesLine::*field) {
    // Only the outside share depends on a source; the other fields give an array in either case.
    if (field == &SeriesLine::outsidePercent && !series.withSource) {
        return py::none();
    }
    return SeriesColumn(series, field);
}

py::object SeriesFrame(const Series& series) {
    py::dict columns;
    for (const SeriesField& column : SeriesFields) {
        // A column that is None is left out, so a series without a source has no "outside" column
        // in its frame.
        if (const py::object values = SeriesValues(series, column.field); !values.is_none()) {
            columns[column.name] = values;
        }
    }
    return DataFrame(columns);
}

py::object Weighted(const WeightedFigures& figures) {
    // The values are passed by position, so their order must be that of the record's fields.
    return RecordType("Weighted")(Scalar(figures.fromNm), Scalar(figures.toNm),
                                  Scalar(figures.absorbedBefore), Scalar(figures.pigmentAtSaturation),
                                  Scalar(figures.solutionAtSaturation), Scalar(figures.effect),
                                  Scalar(figures.outsidePercent));
}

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
    // Set even when the list is empty, so a caller can loop over `notes` without testing for it.
    weighted.attr("notes") = notes;
    return weighted;
}
