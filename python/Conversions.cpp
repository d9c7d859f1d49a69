// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/Conversions.h"

#include "analysis/WholeNumberText.h"
#include "export/ResampledExport.h"
#include "python/Arguments.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace py = pybind11;

// Turns Python arguments into the core's decimal mark, wavelengths and step, and the core's
// numbers and texts into numpy arrays, scalars and lists. An argument is first made a C++ text or
// number with the GIL held; FieldValue then parses a text with the GIL released and MarkScope in
// force. Arrays are filled through mutable_data before ReadOnly clears their writeable flag.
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

py::object Scalar(Real value) {
    // An empty shape makes a 0-D array of one element; indexing it with the empty tuple gives the
    // numpy scalar, not another 0-D array.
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

Real FieldValue(const py::handle& value, char mark, const char* keyword) {
    const bool text = py::isinstance<py::str>(value);
    // A float has no __index__, so 0.5 goes to RealOf, as do True and False to be refused there;
    // an int 400 goes on as the text "400".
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
            // Carried out of the lambda, because a Python exception naming the keyword can be
            // raised only once the GIL is held again.
            refused = error;
            return 0;
        }
    });
    if (refused) {
        RaiseOptionError(keyword, *refused);
    }
    return number;
}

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
    // A whole number outside the limits is moved to the nearer one, not refused.
    return std::clamp(*step, ResampleSettings::StepMinimum, ResampleSettings::StepMaximum);
}

py::object RecordType(const char* name) {
    return py::module_::import("absinhib").attr(name);
}

py::object DataFrame(const py::dict& columns) {
    return py::module_::import("pandas").attr("DataFrame")(columns);
}
