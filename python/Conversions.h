// SPDX-License-Identifier: GPL-3.0-or-later
// Between Python and the core: the program's numbers as numpy arrays and scalars, texts as lists of str,
// the decimal mark and the wavelength fields' values as the batch command reads them, and the core's work
// run without the GIL, its failures raised as the module's exceptions.
#pragma once

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/Real.h"
#include "batch/BatchArguments.h"
#include "batch/ErrorText.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "python/OptionKeywords.h"
#include "python/PythonErrors.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <vector>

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
        pybind11::gil_scoped_release release;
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
char MarkOf(const pybind11::handle& decimalMark);

// A new array of `count` of the program's numbers, read-only to Python once filled.
pybind11::array_t<Real> NewReals(std::size_t count);
pybind11::array_t<Real> ReadOnly(pybind11::array_t<Real> array);
pybind11::array_t<Real> ArrayOf(std::span<const Real> values);

// One of the program's numbers as a numpy.longdouble.
pybind11::object Scalar(Real value);

pybind11::list TextsOf(const std::vector<std::string>& texts);

// A wavelength field's value: a text read as the window reads the field, and as the batch command reads
// --from and --to; a whole number as its decimal text is read, so that an int is the number that the
// batch gives for it, beyond the range of a float too; any other number as it stands.
Real FieldValue(const pybind11::handle& value, char mark, const char* keyword);

// The interval field's value, read as the batch command reads --step: a text, or a number as its text
// (2.5 is no whole number), taken between the field's limits as leaving the field takes them.
std::int32_t StepValue(const pybind11::handle& value);

// The record type `name` (Weighted, SpectrumListing) that the module's Python helpers define.
pybind11::object RecordType(const char* name);

// A pandas DataFrame of `columns`, each kept as it is (numpy.longdouble).
pybind11::object DataFrame(const pybind11::dict& columns);
