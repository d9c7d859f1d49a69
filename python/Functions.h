// SPDX-License-Identifier: GPL-3.0-or-later
// The module's functions and the tables' methods that read files or options: each reads its arguments as
// the batch command reads its options, runs the core's work without the GIL and returns the module's
// objects.
#pragma once

#include "python/Tables.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

// The whole table as File > Save writes it, its numbers in `decimalMark`.
pybind11::bytes TableText(const Table& table, const pybind11::handle& decimalMark);

// Six columns on a regular wavelength grid, as save_results writes them.
pybind11::bytes ResultsText(const Table& table, const pybind11::handle& initialNm,
                            const pybind11::handle& finalNm, const pybind11::object& nmInterval,
                            const pybind11::handle& decimalMark);

// The table's figures under the light source `sourceObject`: a Source or the path of one.
pybind11::object WeighTable(const Table& table, const pybind11::object& sourceObject);

// A spectrum file read as the window's open reads it, its table made at once.
std::shared_ptr<SpectrumObject> ReadSpectrum(const pybind11::object& pathObject);

// The spectra before irradiation and at saturation imported from instrument files and combined.
std::shared_ptr<SpectrumObject> ImportSpectra(const pybind11::object& beforePath,
                                              const pybind11::object& afterPath,
                                              const pybind11::kwargs& options);

// The spectra an instrument file holds, a SpectrumListing each.
pybind11::list ListSpectra(const pybind11::object& pathObject, const pybind11::kwargs& options);

// The light source at `pathObject`, the argument `keyword`.
std::shared_ptr<Source> ReadSource(const pybind11::object& pathObject, const std::string& keyword,
                                   const pybind11::object& power, const pybind11::kwargs& options);

// The figures over irradiation time of the before file and its series.
std::shared_ptr<Series> MakeSeries(const pybind11::object& beforePath, const pybind11::object& series,
                                   const pybind11::object& source, const pybind11::object& at,
                                   const pybind11::object& times, const pybind11::object& timeUnit,
                                   const pybind11::kwargs& options);
