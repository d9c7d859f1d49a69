// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/PythonErrors.h"

#include "analysis/Errors.h"
#include "analysis/SourceWeighting.h"
#include "batch/BatchArguments.h"
#include "batch/BatchInputs.h"
#include "batch/ErrorText.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "kinetics/SeriesFigures.h"

#include <pybind11/eval.h>
#include <pybind11/numpy.h>

#include <optional>
#include <vector>

namespace py = pybind11;

namespace {

// The classes, made once when the module is imported and kept for as long as the interpreter runs.
PyObject* errorClass = nullptr;
PyObject* spectrumErrorClass = nullptr;
PyObject* instrumentFileErrorClass = nullptr;
PyObject* weightingErrorClass = nullptr;
PyObject* optionErrorClass = nullptr;
PyObject* optionTypeErrorClass = nullptr;

// Python source that DefineErrors runs in the module's namespace. Raise calls these classes with
// positional arguments, so the order of __init__'s parameters and the order in Raise must change
// together. OptionError is a ValueError too, and OptionTypeError also a TypeError, so callers can
// catch them by the built-in names.
constexpr const char* ErrorsSource = R"py(
class Error(Exception):
    """A failure of absinhib.

    ``str(e)`` is the line that ``absinhib-batch`` writes for the same failure; an `OptionError` names the
    keyword argument where the batch names its option.

    Attributes
    ----------
    message : str
        The program's own message, in Japanese where the program has one (as its window shows it).
    meaning : str
        What the message means, in English.
    file : str or None
        The file the failure belongs to, if any.
    row : int or None
        The row of the spectrum file, or the line of the instrument file, if any (from 1).
    time : numpy.longdouble or None
        The time of a series whose figures failed, if any.
    nm : numpy.longdouble or None
        The wavelength where the figures failed, if any.
    """

    def __init__(self, line, message="", meaning="", file=None, row=None, time=None, nm=None):
        super().__init__(line)
        self.message = message
        self.meaning = meaning
        self.file = file
        self.row = row
        self.time = time
        self.nm = nm


class SpectrumError(Error):
    """A spectrum file that cannot be read, or a row whose arithmetic fails (the window's error box)."""


class InstrumentFileError(Error):
    """An instrument file (or a light source) that cannot be read or imported as it stands."""


class WeightingError(Error):
    """Figures that cannot be weighed: ranges that do not overlap, a source that emits nothing there."""


class OptionError(Error, ValueError):
    """An argument whose value cannot be read, as the batch command refuses its option's value.

    The line names the keyword: ``scale takes a number above 0, not '0'``; a value of an array, its index
    too: ``a0[17] is NaN``.
    """


class OptionTypeError(OptionError, TypeError):
    """An argument of a type the module does not take; also a TypeError, as Python's own calls raise.

    ``path takes a path (str, bytes or os.PathLike), not int``, ``nm_interval takes a whole number, not True
    or False``, ``import_spectra() got an unexpected keyword argument 'colour'``.
    """
)py";

// Builds the instance itself rather than leaving it to PyErr_SetObject, so that the attributes and
// the cause are in place before it becomes the current error; error_already_set then picks that
// error up and carries it through the C++ frames. If the constructor raises, its exception goes
// out instead.
[[noreturn]] void Raise(PyObject* kind, const std::string& line, const std::string& message,
                        const std::string& meaning, const std::string& file, std::int64_t row,
                        std::optional<Real> time = std::nullopt, std::optional<Real> nm = std::nullopt,
                        const py::handle& cause = {}) {
    const auto real = [](std::optional<Real> value) {
        // A zero-dimensional array indexed with () gives a NumPy scalar of Real's own type, where
        // a Python float could lose digits.
        return value ? py::object(py::array_t<Real>(std::vector<py::ssize_t>{}, &*value)[py::tuple()])
                     : py::object(py::none());
    };
    // An empty file name and a row of 0 or less mean "none" and reach Python as None.
    const py::object instance = py::reinterpret_borrow<py::object>(kind)(
        TextOf(line), TextOf(message), TextOf(meaning), file.empty() ? py::object(py::none()) : TextOf(file),
        row > 0 ? py::object(py::int_(row)) : py::object(py::none()), real(time), real(nm));
    if (cause) {
        // PyException_SetCause takes the reference.
        PyException_SetCause(instance.ptr(), cause.inc_ref().ptr());
    }
    PyErr_SetObject(kind, instance.ptr());
    throw py::error_already_set();
}

} // namespace

py::str TextOf(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    // The decoder returns a new reference, so it is stolen; borrowing it would leak the string.
    return py::reinterpret_steal<py::str>(decoded);
}

std::string SafeText(const py::handle& value) {
    const auto text = py::reinterpret_steal<py::object>(PyObject_Str(value.ptr()));
    if (!text) {
        // The error is dropped as well as the result: left set, it would surface in some later,
        // unrelated Python call.
        PyErr_Clear();
        return {};
    }
    // Surrogateescape turns only U+DC80 to U+DCFF back into bytes; another lone surrogate, such as
    // U+D800, makes the encoding fail and gives "".
    PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (encoded == nullptr) {
        PyErr_Clear();
        return {};
    }
    return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

void DefineErrors(py::module_& module) {
    // Running in the module's own dictionary makes each class an attribute of the module, where
    // keep finds it by name.
    py::exec(ErrorsSource, module.attr("__dict__"));
    const auto keep = [&](const char* name) {
        // release() hands over the reference without giving it up, so the class stays alive even
        // if Python code deletes or rebinds the module's attribute.
        py::object kind = module.attr(name);
        return kind.release().ptr();
    };
    // These pointers are null until here, so this must have run before anything raises one of the
    // module's errors.
    errorClass = keep("Error");
    spectrumErrorClass = keep("SpectrumError");
    instrumentFileErrorClass = keep("InstrumentFileError");
    weightingErrorClass = keep("WeightingError");
    optionErrorClass = keep("OptionError");
    optionTypeErrorClass = keep("OptionTypeError");
}

// Rethrows the stored exception to sort it by type. Handlers are tried from the top, so the one
// for std::exception must stay below the specific ones, or it would take the failures derived from
// it. `error` must not be null, as rethrow_exception requires.
void RaiseFailure(const std::exception_ptr& error, const FailurePlace& place) {
    try {
        std::rethrow_exception(error);
    } catch (const py::error_already_set&) {
        throw;
    } catch (const py::builtin_exception&) {
        throw;
    } catch (const OutOfMemoryError& failure) {
        // Python's own MemoryError is used here, not a class of this module, so `except
        // MemoryError` catches it.
        PyErr_SetString(PyExc_MemoryError, failure.Meaning().c_str());
        throw py::error_already_set();
    } catch (const TimedFigureError& failure) {
        // This failure knows its own file and time, so `place` is not used; row 0 becomes None.
        Raise(spectrumErrorClass, failure.Message(), failure.Problem(), failure.Problem(), failure.FileName(),
              0, failure.Time(), failure.Nm());
    } catch (const PointFigureError& failure) {
        // The failure does not give a file here, so the name comes from `place`, and without one
        // the line is the meaning alone.
        const std::string line =
            place.file.empty() ? failure.Meaning() : place.file + ": " + failure.Meaning();
        Raise(spectrumErrorClass, line, failure.Message(), failure.Meaning(), place.file, 0, std::nullopt,
              failure.Nm());
    } catch (const ImportError& failure) {
        // The line of the instrument file goes into the `row` argument and so becomes the
        // attribute `row`.
        Raise(instrumentFileErrorClass, failure.Message(), failure.Problem(), failure.Problem(),
              failure.FileName(), failure.Line());
    } catch (const WeightingError& failure) {
        const std::string line =
            place.file.empty() ? failure.Message() : place.file + ": " + failure.Message();
        Raise(weightingErrorClass, line, failure.Message(), failure.Meaning(), place.file, 0);
    } catch (const UsageError& failure) {
        Raise(optionErrorClass, failure.what(), failure.what(), failure.what(), {}, 0);
    } catch (const FieldError& failure) {
        Raise(optionErrorClass, failure.what(), failure.what(), failure.what(), {}, 0);
    } catch (const std::exception& failure) {
        const FailureText text = DescribeFailure(failure);
        // For the file "a.txt" and row 17 the line starts "a.txt: row 17: "; an empty file or a
        // row of 0 leaves its part out.
        std::string line = place.file.empty() ? std::string() : place.file + ": ";
        if (place.row > 0) {
            line += "row " + std::to_string(place.row) + ": ";
        }
        line += DescribeError(failure);
        Raise(spectrumErrorClass, line, text.message, text.meaning, place.file, place.row);
    } catch (...) {
        // Reached by a thrown object that is not a std::exception, which has no text to show; only
        // the place is kept.
        Raise(errorClass, "an unknown failure", "", "", place.file, place.row);
    }
}

void RaiseOptionError(const std::string& keyword, const std::exception& failure) {
    const FailureText text = DescribeFailure(failure);
    Raise(optionErrorClass, keyword + ": " + DescribeError(failure), text.message, text.meaning, {}, 0);
}

void RaiseOptionError(const std::string& line) {
    Raise(optionErrorClass, line, line, line, {}, 0);
}

void RaiseUnreadable(const std::string& keyword, const py::error_already_set& failure) {
    // KeyboardInterrupt and SystemExit derive from BaseException but not from Exception, so the
    // last test lets them through unchanged.
    if (failure.matches(errorClass) || failure.matches(PyExc_MemoryError) ||
        !failure.matches(PyExc_Exception)) {
        throw failure;
    }
    const py::handle value = failure.value();
    // The type's name as the interpreter keeps it, which no class of the caller's can make raise.
    std::string type = Py_TYPE(value.ptr())->tp_name;
    // "decimal.InvalidOperation" becomes "InvalidOperation". Without a dot, rfind gives npos, and
    // npos + 1 wraps to 0, so nothing is erased.
    type.erase(0, type.rfind('.') + 1);
    std::string line = keyword + " cannot be read: " + type;
    // When the exception has no usable text the line ends at the type's name, without a dangling
    // colon.
    if (const std::string text = SafeText(value); !text.empty()) {
        line += ": " + text;
    }
    Raise(optionErrorClass, line, line, line, {}, 0, std::nullopt, std::nullopt, value);
}

void RaiseOptionTypeError(const std::string& line) {
    Raise(optionTypeErrorClass, line, line, line, {}, 0);
}
