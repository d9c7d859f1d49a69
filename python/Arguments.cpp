// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/Arguments.h"

#include "python/PythonErrors.h"

#include <cmath>
#include <cstddef>

namespace py = pybind11;

namespace {

py::module_ Numpy() {
    return py::module_::import("numpy");
}

// What the values of `array`, of a dtype other than numbers, are instead: "texts", "complex ones", ...
std::string KindText(const py::array& array) {
    switch (array.dtype().kind()) {
    case 'b':
        return "True or False";
    case 'c':
        return "complex ones";
    case 'U':
    case 'S':
        return "texts";
    default:
        return py::str(array.dtype()).cast<std::string>();
    }
}

bool IsNumberKind(char kind) {
    return kind == 'i' || kind == 'u' || kind == 'f';
}

// Whether the Python object `item` is a real number that numpy makes one of the program's. numpy would
// read a text as a number and make None a NaN, keep the real part of a complex number and make True a 1:
// these are refused before it can.
bool IsRealObject(const py::handle& item) {
    if (item.is_none() || IsTrueOrFalse(item) || py::isinstance<py::str>(item) ||
        py::isinstance<py::bytes>(item)) {
        return false;
    }
    const py::module_ numbers = py::module_::import("numbers");
    if (py::isinstance(item, numbers.attr("Complex")) && !py::isinstance(item, numbers.attr("Real"))) {
        return false;
    }
    const py::object longdouble = Numpy().attr("longdouble");
    try {
        // A sequence would be made an array, not a number.
        return py::isinstance(longdouble(item), longdouble);
    } catch (const py::error_already_set&) {
        return false;
    }
}

[[noreturn]] void RefuseType(const std::string& keyword, const std::string& takes, const std::string& given) {
    RaiseOptionTypeError(keyword + " takes " + takes + ", not " + given);
}

} // namespace

bool IsTrueOrFalse(const py::handle& value) {
    return py::isinstance<py::bool_>(value) || py::isinstance(value, Numpy().attr("bool_"));
}

bool IsOptionNumber(const py::handle& value) {
    if (IsTrueOrFalse(value)) {
        return false;
    }
    return PyIndex_Check(value.ptr()) != 0 || PyFloat_Check(value.ptr()) != 0 ||
           py::isinstance(value, Numpy().attr("floating"));
}

py::int_ WholeNumberOf(const py::handle& value, const std::string& keyword) {
    return ReadingArgument(keyword, [&] {
        // PyNumber_Index gives an int of Python's own type for a subclass of int too.
        auto number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
        if (!number) {
            throw py::error_already_set();
        }
        return number;
    });
}

std::string ValueText(const py::handle& value, const std::string& keyword, const std::string& takes) {
    if (py::isinstance<py::str>(value)) {
        return Utf8Of(value, keyword);
    }
    if (IsTrueOrFalse(value)) {
        RefuseType(keyword, takes, "True or False");
    }
    if (!IsOptionNumber(value)) {
        RefuseType(keyword, takes, TypeName(value));
    }
    if (PyIndex_Check(value.ptr()) != 0) {
        const py::int_ number = WholeNumberOf(value, keyword);
        return ReadingArgument(
            keyword, [&] { return Utf8Of(py::str(static_cast<const py::handle&>(number)), keyword); });
    }
    if (PyFloat_Check(value.ptr()) != 0) {
        // The float's own value, as Python's float writes it, whatever a subclass's __repr__ does.
        return Utf8Of(py::repr(py::float_(PyFloat_AS_DOUBLE(value.ptr()))), keyword);
    }
    return ReadingArgument(keyword, [&] { return Utf8Of(py::str(value), keyword); });
}

std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

bool IsPath(const py::handle& value) {
    return py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) ||
           py::hasattr(value, "__fspath__");
}

std::string PathOf(const py::handle& path, const std::string& keyword) {
    if (!IsPath(path)) {
        RaiseOptionTypeError(keyword + " takes a path (str, bytes or os.PathLike), not " + TypeName(path));
    }
    std::string bytes;
    try {
        bytes = py::module_::import("os").attr("fsencode")(path).cast<py::bytes>().cast<std::string>();
    } catch (const py::error_already_set& failure) {
        // An os.PathLike whose path is neither a str nor bytes, or a text the system's encoding cannot write;
        // any other failure is the __fspath__ of the path's own.
        const bool wrongType = failure.matches(PyExc_TypeError);
        if (!wrongType && !failure.matches(PyExc_UnicodeError)) {
            RaiseUnreadable(keyword, failure);
        }
        const std::string line = keyword + " is not a file name: " + SafeText(failure.value());
        if (wrongType) {
            RaiseOptionTypeError(line);
        }
        RaiseOptionError(line);
    }
    // The system's functions would read the name only up to it.
    if (bytes.find('\0') != std::string::npos) {
        RaiseOptionError(keyword + " is not a file name: it holds a NUL character");
    }
    return bytes;
}

std::string Utf8Of(const py::handle& text, const std::string& keyword) {
    PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (encoded == nullptr) {
        PyErr_Clear();
        RaiseOptionError(keyword + " holds a character that UTF-8 cannot hold");
    }
    return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

RealArray RealsOf(const py::handle& values, const std::string& name) {
    const py::array array = py::array::ensure(values);
    if (!array) {
        RaiseOptionError(name + " is not an array of real numbers");
    }
    if (array.ndim() != 1) {
        RaiseOptionError(name + " must be 1-D, not " +
                         (array.ndim() == 0 ? std::string("a scalar") : std::to_string(array.ndim()) + "-D"));
    }
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        std::size_t index = 0;
        for (const py::handle item : array) {
            if (!IsRealObject(item)) {
                const std::string at = name + "[" + std::to_string(index) + "]";
                if (PyLong_Check(item.ptr()) != 0 && !IsTrueOrFalse(item)) {
                    RaiseOptionError(at + " is beyond the program's numbers");
                }
                RaiseOptionError(at + " is not a real number (" + TypeName(item) + ")");
            }
            ++index;
        }
    } else if (!IsNumberKind(kind)) {
        RaiseOptionError(name + " must hold real numbers, not " + KindText(array));
    }
    RealArray reals = RealArray::ensure(array);
    if (!reals) {
        RaiseOptionError(name + " is not an array of real numbers");
    }
    return reals;
}

void CheckFinite(const RealArray& values, const std::string& name) {
    const Real* data = values.data();
    for (py::ssize_t i = 0; i < values.size(); ++i) {
        if (std::isnan(data[i])) {
            RaiseOptionError(name + "[" + std::to_string(i) + "] is NaN");
        }
        if (std::isinf(data[i])) {
            RaiseOptionError(name + "[" + std::to_string(i) + "] is infinite");
        }
    }
}

Real RealOf(const py::handle& value, const std::string& keyword, const std::string& takes) {
    if (IsTrueOrFalse(value)) {
        RefuseType(keyword, takes, "True or False");
    }
    const py::array array = py::array::ensure(value);
    if (!array || array.ndim() != 0) {
        RefuseType(keyword, takes, TypeName(value));
    }
    const char kind = array.dtype().kind();
    if (kind == 'O' && PyLong_Check(value.ptr()) != 0 && !IsRealObject(value)) {
        // An int too large for numpy's conversion, far beyond the program's largest number.
        RaiseOptionError(keyword + " is beyond the program's numbers");
    }
    if (!IsNumberKind(kind) && !(kind == 'O' && IsRealObject(value))) {
        RefuseType(keyword, takes, TypeName(value));
    }
    const RealArray real = RealArray::ensure(array);
    if (!real) {
        RefuseType(keyword, takes, TypeName(value));
    }
    const Real number = *real.data();
    if (std::isnan(number)) {
        RaiseOptionError(keyword + " is NaN");
    }
    if (std::isinf(number)) {
        RaiseOptionError(keyword + " is infinite");
    }
    return number;
}
