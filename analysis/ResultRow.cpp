// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultRow.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/Photometry.h"

namespace {

// A row's values without their texts.
struct NoTexts {
    void Add(Real) {}
    void Add(std::string_view) {}
    void Add(Real, int, Real) {}
};

// A row's values: the number of each cell, 0 for the ratio's "0".
struct ValuesOnly {
    Real (&values)[ResultRow::Columns];
    int count = 0;
    void Add(Real value) { values[count++] = value; }
    void Add(std::string_view) { values[count++] = 0; }
    void Add(Real value, int, Real) { values[count++] = value; }
};

} // namespace

// Columns 0 to 9 of one row, into `out` (this row's texts, or nothing at all for Check). Each value
// is computed just before its cell, so a fault stops at the column it belongs to. The exponential of each
// absorbance is evaluated once and every function finished from it: the same operations on the same operands
// give the same results, and a reused value was computed without fault in an earlier column.
template <class Out> void ResultRow::Fill(Out& out, Real wavelength, Real a0, Real at) {
    out.Add(wavelength);
    out.Add(a0);
    out.Add(at);
    const Real eIni = TransmittedFraction(a0);
    const Real transIni = PercentTransmittanceFrom(eIni);
    out.Add(transIni);
    const Real eSat = TransmittedFraction(at);
    const Real transSat = PercentTransmittanceFrom(eSat);
    out.Add(transSat);
    out.Add(100 - transIni);
    out.Add(100 - transSat);
    const Real absorbedIni = PercentAbsorbedFrom(eIni);
    // Usually the same number as column 5, reached another way.
    out.Add(absorbedIni, 5, 100 - transIni);
    const Real pigment = PigmentAbsorbedPercentFrom(a0, at, eSat);
    out.Add(pigment);
    if (absorbedIni == 0) {
        out.Add(std::string_view("0"));
    } else {
        out.Add(CheckedDiv(pigment, absorbedIni));
    }
}

void ResultRow::Add(Real value) {
    char* at = scratch + used;
    const int length = NumberToText(value, at, mark);
    texts[count++] = std::string_view(at, static_cast<std::size_t>(length));
    used += static_cast<std::size_t>(length);
}

void ResultRow::Add(Real value, int earlierCell, Real earlierValue) {
    // Equal numbers have equal texts.
    if (value == earlierValue) {
        texts[count] = texts[earlierCell];
        ++count;
    } else {
        Add(value);
    }
}

void ResultRow::Make(Real wavelength, Real a0, Real at, char decimalMark) {
    used = 0;
    count = 0;
    mark = decimalMark;
    Fill(*this, wavelength, a0, at);
}

void ResultRow::Check(Real wavelength, Real a0, Real at) {
    NoTexts none;
    Fill(none, wavelength, a0, at);
}

void ResultRow::Values(Real wavelength, Real a0, Real at, Real (&values)[Columns]) {
    ValuesOnly out{values};
    Fill(out, wavelength, a0, at);
}
