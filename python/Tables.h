// SPDX-License-Identifier: GPL-3.0-or-later
// What Python holds as the module's objects: a spectrum and its results table, a light source and a
// series, made from the core's own numbers, with the columns that their attributes give.
#pragma once

#include "analysis/FigureChecks.h"
#include "analysis/Real.h"
#include "analysis/ResultRow.h"
#include "analysis/SourceWeighting.h"
#include "analysis/SpectrumReader.h"
#include "import/LightSource.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesTimes.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// The results table of a spectrum: its ten columns.
struct Table {
    std::shared_ptr<const Spectrum> spectrum;
    std::array<pybind11::array_t<Real>, ResultRow::Columns> columns;
};

constexpr std::array<const char*, ResultRow::Columns> ColumnNames = {
    "nm",           "abs_ini",      "abs_sat",  "t_ini",    "t_sat",
    "absorbed_ini", "absorbed_sat", "absd_ini", "absd_sat", "ratio"};

// The most rows a spectrum holds: its count is an int32, and its columns hold 100 elements more.
constexpr std::size_t MaxRows = std::numeric_limits<std::int32_t>::max() - 101;
extern const std::string MaxRowsText;

// A spectrum of `rows` rows of zeros, in the open's layout.
std::shared_ptr<Spectrum> SpectrumFromRows(std::size_t rows);

// A spectrum of the arrays nm, a0 and at, as Spectrum(nm, a0, at) takes them.
std::shared_ptr<Spectrum> SpectrumFromArrays(const pybind11::handle& nm, const pybind11::handle& a0,
                                             const pybind11::handle& at);

// The table of `spectrum`, made once: every row's arithmetic as the open command checks it.
std::shared_ptr<Table> TableOf(SpectrumObject& object);

// The table as a pandas DataFrame of its ten columns.
pybind11::object TableFrame(const Table& table);

// A light source as read, with the file it came from.
struct Source {
    std::string file;
    LightSource light;
};

// The lines of a series, kept for its text.
struct Series {
    SeriesResult result;
    bool withSource = false;
    TimeUnit unit = TimeUnit::Second;
    std::vector<std::string> notes;
};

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
pybind11::object SeriesValues(const Series& series, Real SeriesLine::*field);

// The series as a pandas DataFrame of the columns of its table.
pybind11::object SeriesFrame(const Series& series);

// The figures under a light source as a Weighted record.
pybind11::object Weighted(const WeightedFigures& figures);

// The figures with what the batch says of them: the warning that no light can have them, the note on
// absorbances slightly below 0, each "FILE: ..." as the batch writes it ('.' its mark).
pybind11::object WeightedWithNotes(const WeightedFigures& figures, const TableDoubts& doubts,
                                   const std::string& file);
