// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultRow.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/Photometry.h"

namespace {

// The values of the row's own numbers: the wavelength, A0 and At.
constexpr int NumberColumns = 3;

// A row's values without their texts.
struct NoTexts {
    void Add(Real) {}
};

// A row's values.
struct ValuesOnly {
    Real (&values)[ResultRow::Columns];
    int count = 0;
    void Add(Real value) { values[count++] = value; }
};

} // namespace

// Columns 0 to 9 of one row, into `out`. Each value is computed just before its cell, so a fault stops at
// the column it belongs to. The exponential of each absorbance is evaluated once and every function
// finished from it: the same operations on the same operands give the same results, and a reused value was
// computed without fault in an earlier column.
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
    out.Add(absorbedIni);
    const Real pigment = PigmentAbsorbedPercentFrom(a0, at, eSat);
    out.Add(pigment);
    // A row that absorbs nothing initially (column 7 is 0) has the ratio 0, text "0", without a division.
    out.Add(absorbedIni == 0 ? Real(0) : CheckedDiv(pigment, absorbedIni));
}

ResultRow::Shares ResultRow::AbsorbedShares(Real a0, Real at) {
    Shares shares = SharesAtSaturation(a0, at);
    shares.absorbedBefore = PercentAbsorbedFrom(TransmittedFraction(a0));
    return shares;
}

ResultRow::Shares ResultRow::SharesAtSaturation(Real a0, Real at) {
    const Real eSat = TransmittedFraction(at);
    return {100 - PercentTransmittanceFrom(eSat), 0, PigmentAbsorbedPercentOrLimit(a0, at, eSat)};
}

void ResultRow::WriteText(int column) {
    // Column 7 is usually column 5's number, reached another way. Equal numbers have equal texts, so it
    // takes column 5's text instead of making the same text again.
    constexpr int Complement = 5;
    constexpr int Absorbed = 7;
    if (column == Absorbed && values[Absorbed] == values[Complement]) {
        texts[Absorbed] = Cell(Complement);
    } else {
        char* at = text[column];
        texts[column] =
            std::string_view(at, static_cast<std::size_t>(NumberToText(values[column], at, mark)));
    }
    made = static_cast<std::uint16_t>(made | (1u << column));
}

void ResultRow::Add(Real value) {
    values[count] = value;
    WriteText(count);
    ++count;
}

std::string_view ResultRow::MakeCell(int column) {
    if (column >= NumberColumns && !haveValues) {
        Values(values[0], values[1], values[2], values);
        haveValues = true;
    }
    WriteText(column);
    return texts[column];
}

void ResultRow::Make(Real wavelength, Real a0, Real at, char decimalMark) {
    made = 0;
    count = 0;
    mark = decimalMark;
    haveValues = false;
    Fill(*this, wavelength, a0, at);
    haveValues = true;
}

void ResultRow::Keep(Real wavelength, Real a0, Real at, char decimalMark) {
    values[0] = wavelength;
    values[1] = a0;
    values[2] = at;
    made = 0;
    count = 0;
    mark = decimalMark;
    haveValues = false;
}

void ResultRow::Check(Real wavelength, Real a0, Real at) {
    NoTexts none;
    Fill(none, wavelength, a0, at);
}

void ResultRow::Values(Real wavelength, Real a0, Real at, Real (&values)[Columns]) {
    ValuesOnly out{values};
    Fill(out, wavelength, a0, at);
}
