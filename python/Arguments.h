// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "python/PythonErrors.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

// The module's arguments as the program's values: paths, texts and numbers. An argument that cannot be
// one is refused with OptionError, naming it ("a0[17] is NaN"), or with OptionTypeError when it is of a
// type the module does not take ("path takes a path (str, bytes or os.PathLike), not int"). All of these
// are called with the GIL held.

using RealArray = pybind11::array_t<Real, pybind11::array::c_style | pybind11::array::forcecast>;

// An argument of any type, which the function reads itself and refuses in its own words, shown in the
// function's signature with the type that `Shown::name` gives: a decimal mark is an Argument<StrShown>, a
// "decimal_mark: str" in help() though it takes any object and says what is wrong with it.
template <class Shown> struct Argument { pybind11::object value; };

struct StrShown {
    static constexpr auto name = pybind11::detail::const_name("str");
};
struct SourceShown {
    static constexpr auto name = pybind11::detail::const_name("absinhib.Source | str | os.PathLike");
};

namespace pybind11::detail {
template <class Shown> struct type_caster<Argument<Shown>> {
    PYBIND11_TYPE_CASTER(Argument<Shown>, Shown::name);
    bool load(handle given, bool /*convert*/) {
        value.value = reinterpret_borrow<object>(given);
        return true;
    }
    static handle cast(const Argument<Shown>& argument, return_value_policy /*policy*/, handle /*parent*/) {
        return argument.value.inc_ref();
    }
};
} // namespace pybind11::detail

// The name of the type of `value`, as Python's own messages give it.   5 -> "int"   None -> "NoneType"
std::string TypeName(const pybind11::handle& value);

// Runs `read`, which reads the argument `keyword` through Python's own functions; a Python exception that
// one of them raises is refused as OptionError naming the argument (RaiseUnreadable): a __str__, __index__
// or __iter__ of the value's own that raises, an int of more digits than Python writes out.
template <class Read> auto ReadingArgument(const std::string& keyword, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const pybind11::error_already_set& failure) {
        RaiseUnreadable(keyword, failure);
    }
}

// Whether `value` is True or False, Python's or numpy's.
bool IsTrueOrFalse(const pybind11::handle& value);

// Whether `value` is a number as the options take one: an int (or any whole number with __index__, numpy's
// among them) or a float (Python's or numpy's), never True or False.
bool IsOptionNumber(const pybind11::handle& value);

// The text of `value`, a str or a number as IsOptionNumber takes it, as an option's value on the batch
// command's line: a str as it stands (Utf8Of), a whole number in decimal, a float as Python writes it.
// Raises OptionTypeError for another type, saying that the argument `keyword` takes `takes`; OptionError for
// a value that cannot be written (an int of more digits than Python writes out).
//   "nm" -> "nm"   30 -> "30"   numpy.int64(2) -> "2"   0.5 -> "0.5"   1e16 -> "1e+16"
//   True -> "scale takes a text or a number, not True or False"   b"nm" -> "... not bytes"
std::string ValueText(const pybind11::handle& value, const std::string& keyword, const std::string& takes);

// The whole number `value` (an int, or an object with __index__) as an int of Python's own type, never a
// subclass, whose own methods could raise. Raises OptionError, naming the argument `keyword`, when its
// __index__ raises.
pybind11::int_ WholeNumberOf(const pybind11::handle& value, const std::string& keyword);

// Whether `value` is taken as a path: a str, bytes or an os.PathLike.
bool IsPath(const pybind11::handle& value);

// The path `path` as the system's bytes, as Python's own functions take it (os.fsencode).
// Raises OptionTypeError for anything but a path, OptionError for a path that no file can have.
//   "led.txt" -> "led.txt"   pathlib.Path("a") -> "a"
//   5 -> "source takes a path (str, bytes or os.PathLike), not int" (keyword "source")
//   "a\0b" -> "path is not a file name: it holds a NUL character" (keyword "path")
std::string PathOf(const pybind11::handle& path, const std::string& keyword);

// The text of the str `text` as UTF-8, a lone surrogate of an escaped byte as that byte (surrogateescape,
// as Python keeps the bytes of file names). Raises OptionError for a character that UTF-8 cannot hold.
//   "caf\udce9" -> "caf\xe9"   "\ud800" -> "times holds a character that UTF-8 cannot hold" (keyword "times")
std::string Utf8Of(const pybind11::handle& text, const std::string& keyword);

// The one-dimensional array `values` (any array-like: a list, a tuple, an array of any real dtype) as the
// program's numbers, each widened or narrowed to it as numpy converts it. Raises OptionError, naming it
// `name`, for another shape or for values that are not real numbers (texts, complex numbers, True or
// False, None). NaN and infinity are kept: CheckFinite refuses them.
//   [400, 410] -> {400, 410}   numpy.zeros((2, 2)) -> "nm must be 1-D, not 2-D"   400 -> "nm must be 1-D,
//   not a scalar"   [0.5j] -> "a0 must hold real numbers, not complex ones"   [0.5, None] as objects
//   -> "a0[1] is not a real number (NoneType)"
RealArray RealsOf(const pybind11::handle& values, const std::string& name);

// Raises OptionError at the first value of `values` that is NaN or infinite, by its index from 0.
//   {400, NaN} -> "nm[1] is NaN"   {1, -inf} -> "at[1] is infinite"
void CheckFinite(const RealArray& values, const std::string& name);

// The real number `value` (a Python or numpy number, or a 0-D array of one) as the program's number.
// Raises OptionTypeError for anything else, saying that the argument `keyword` takes `takes`; OptionError
// for NaN or infinity, and for an int beyond the program's numbers.
//   400 -> 400   True -> "initial_nm takes a number or a str, not True or False"
//   [400] -> "initial_nm takes a number or a str, not list"   nan -> "initial_nm is NaN"
Real RealOf(const pybind11::handle& value, const std::string& keyword, const std::string& takes);
