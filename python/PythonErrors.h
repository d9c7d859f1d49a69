// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <exception>
#include <string>

// The module's exceptions: absinhib.Error and one subclass for each kind of failure, each holding the line
// the batch command writes for it (str(e)) and its parts.

// A text of the program or of a file (a title, a note, a name) for Python: UTF-8, with any other byte kept
// as a lone surrogate, as Python keeps the bytes of file names (surrogateescape).
pybind11::str TextOf(const std::string& text);

// The text of str(value) as UTF-8 (surrogateescape), or "" when the object's __str__ raises or gives what
// UTF-8 cannot hold (the GIL held). For the text of an exception in a message, which must not fail itself.
std::string SafeText(const pybind11::handle& value);

// Defines Error, SpectrumError, InstrumentFileError, WeightingError, OptionError and OptionTypeError in
// `module`.
void DefineErrors(pybind11::module_& module);

// Where a failure happened, for the line that tells it.
struct FailurePlace {
    std::string file;     // "" for none (a spectrum made from arrays)
    std::int32_t row = 0; // the spectrum's row, from 1; 0 for none
};

// Raises the Python exception for the C++ one `error` (the GIL held): an instrument file's fault as
// InstrumentFileError, a weighting's as WeightingError, an option that cannot be read as OptionError,
// memory running out as MemoryError, any other fault of the program as SpectrumError at `place`. A Python
// exception already set is raised again as it is.
[[noreturn]] void RaiseFailure(const std::exception_ptr& error, const FailurePlace& place = {});

// Raises OptionError for the argument `keyword`, whose value the program cannot read for the reason
// `failure` (the GIL held): "KEYWORD: MEANING (MESSAGE)" as the batch command tells its option's, with the
// message and its meaning apart.
[[noreturn]] void RaiseOptionError(const std::string& keyword, const std::exception& failure);

// Raises OptionError for an argument that the module refuses itself (the GIL held): `line` names the
// argument, and is the message and its meaning too.   "a0[17] is NaN"   "nm and a0 differ in length (5 and
// 4)"
[[noreturn]] void RaiseOptionError(const std::string& line);

// Raises OptionError for the argument `keyword`, which could not be read for the Python exception `failure`
// that reading it raised (the GIL held): a __str__, __index__ or __iter__ of its own that raised, an int of
// more digits than Python writes out. The line is "KEYWORD cannot be read: TYPE: MESSAGE", and `failure` its
// cause (__cause__). An absinhib.Error, memory running out and an exception that is not an error
// (KeyboardInterrupt, SystemExit) are raised again as they are.
//   "x_unit cannot be read: ValueError: Exceeds the limit (4300 digits) for integer string conversion; ..."
[[noreturn]] void RaiseUnreadable(const std::string& keyword, const pybind11::error_already_set& failure);

// Raises OptionTypeError, the OptionError that is also a TypeError, for an argument of a type the module
// does not take (the GIL held), as RaiseOptionError.   "path takes a path (str, bytes or os.PathLike), not
// int"
[[noreturn]] void RaiseOptionTypeError(const std::string& line);
