// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module absinhib: the program's table, import, light-source figures and irradiation series as
// numpy arrays of the program's own 80-bit values, over the same core as the window and absinhib-batch.
// Everything is computed by the core; the module only converts to and from Python. This file binds the
// objects (python/Tables.h) and functions (python/Functions.h) under their Python names.
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "kinetics/SeriesTimes.h"
#include "python/Arguments.h"
#include "python/Conversions.h"
#include "python/Docstrings.h"
#include "python/Functions.h"
#include "python/Helpers.h"
#include "python/PythonErrors.h"
#include "python/Tables.h"

#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

PYBIND11_MODULE(absinhib, module) {
    module.doc() = ModuleDoc;
    SetupArithmetic();
    DefineErrors(module);
    py::exec(RecordsSource, module.attr("__dict__"));

    // The classes first, so that every signature names the classes it takes and returns.
    py::class_<Table, std::shared_ptr<Table>> table(module, "Table", TableDoc);
    py::class_<SpectrumObject, std::shared_ptr<SpectrumObject>> spectrum(module, "Spectrum", SpectrumDoc);
    py::class_<Source, std::shared_ptr<Source>> source(module, "Source", SourceDoc);
    py::class_<Series, std::shared_ptr<Series>> series(module, "Series", SeriesDoc);

    for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
        table.def_property_readonly(
            ColumnNames[c], [c](const Table& self) { return self.columns[c]; },
            (std::string(ColumnDocs[c]) + " (\"" + std::string(ResultHeaderTexts()[c]) + "\").").c_str());
    }
    table.def("__len__", [](const Table& self) { return self.spectrum->Rows(); })
        .def(
            "tsv",
            [](const Table& self, const Argument<StrShown>& mark) { return TableText(self, mark.value); },
            py::arg("decimal_mark") = ".", TableTsvDoc)
        .def(
            "results_tsv",
            [](const Table& self, const py::object& initialNm, const py::object& finalNm,
               const py::object& step, const Argument<StrShown>& mark) {
                return ResultsText(self, initialNm, finalNm, step, mark.value);
            },
            py::arg("initial_nm") = 360, py::arg("final_nm") = 600, py::arg("nm_interval") = 5,
            py::arg("decimal_mark") = ".", TableResultsTsvDoc)
        .def(
            "weighted",
            [](const Table& self, const Argument<SourceShown>& source) {
                return WeighTable(self, source.value);
            },
            py::arg("source"), TableWeightedDoc)
        .def(
            "to_pandas", [](const Table& self) { return TableFrame(self); }, TableToPandasDoc)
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
            SpectrumNmDoc)
        .def_property_readonly(
            "a0",
            [](const SpectrumObject& self) {
                return ArrayOf(self.spectrum->Column(self.spectrum->data.AbsIniData));
            },
            SpectrumA0Doc)
        .def_property_readonly(
            "at",
            [](const SpectrumObject& self) {
                return ArrayOf(self.spectrum->Column(self.spectrum->data.AbsSatData));
            },
            SpectrumAtDoc)
        .def_property_readonly(
            "notes", [](const SpectrumObject& self) { return TextsOf(self.notes); }, SpectrumNotesDoc)
        .def_property_readonly(
            "file",
            [](const SpectrumObject& self) {
                return self.spectrum->file.empty() ? py::object(py::none())
                                                   : py::object(TextOf(self.spectrum->file));
            },
            SpectrumFileDoc)
        .def("__len__", [](const SpectrumObject& self) { return self.spectrum->Rows(); })
        .def(
            "table", [](SpectrumObject& self) { return TableOf(self); }, SpectrumTableDoc)
        .def("__repr__", [](const SpectrumObject& self) {
            return TextOf("<absinhib.Spectrum of " + std::to_string(self.spectrum->Rows()) + " rows" +
                          (self.spectrum->file.empty() ? std::string() : " from " + self.spectrum->file) +
                          ">");
        });

    source
        .def_property_readonly(
            "nm", [](const Source& self) { return ArrayOf(self.light.nm); }, SourceNmDoc)
        .def_property_readonly(
            "flux", [](const Source& self) { return ArrayOf(self.light.flux); }, SourceFluxDoc)
        .def_property_readonly(
            "quantity",
            [](const Source& self) {
                return self.light.quantity == SourceQuantity::Power ? "power" : "photons";
            },
            SourceQuantityDoc)
        .def_property_readonly(
            "notes", [](const Source& self) { return TextsOf(self.light.notes); }, SourceNotesDoc)
        .def_property_readonly(
            "file", [](const Source& self) { return TextOf(self.file); }, SourceFileDoc)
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
            SeriesTimeTextDoc)
        .def_property_readonly(
            "unit", [](const Series& self) { return std::string(TimeUnitName(self.unit)); }, SeriesUnitDoc)
        .def_property_readonly(
            "from_nm", [](const Series& self) { return Scalar(self.result.fromNm); }, SeriesFromNmDoc)
        .def_property_readonly(
            "to_nm", [](const Series& self) { return Scalar(self.result.toNm); }, SeriesToNmDoc)
        .def_property_readonly(
            "notes", [](const Series& self) { return TextsOf(self.notes); }, SeriesNotesDoc)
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
            py::arg("decimal_mark") = ".", SeriesTsvDoc)
        .def(
            "to_pandas", [](const Series& self) { return SeriesFrame(self); }, SeriesToPandasDoc);

    module.def("read_spectrum", &ReadSpectrum, py::arg("path"), ReadSpectrumDoc);
    module.def("import_spectra", &ImportSpectra, py::arg("before"), py::arg("after") = py::none(),
               ImportSpectraDoc);
    module.def("list_spectra", &ListSpectra, py::arg("path"), ListSpectraDoc);
    module.def(
        "read_source",
        [](const py::object& path, const py::object& power, const py::kwargs& options) {
            return ReadSource(path, "path", power, options);
        },
        py::arg("path"), py::arg("power") = py::none(), ReadSourceDoc);
    module.def("series", &MakeSeries, py::arg("before"), py::arg("series") = py::none(), py::kw_only(),
               py::arg("source") = py::none(), py::arg("at") = py::none(), py::arg("times") = py::none(),
               py::arg("time_unit") = py::none(), SeriesFunctionDoc);
}