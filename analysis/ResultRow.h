// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/NumberText.h"
#include "analysis/Real.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The ten texts of one results row, made from its three numbers exactly as FillResultRows writes them into
// the grid: cell c is the NumberToText text of the row's value c (Values gives the values), in the row's
// decimal mark. Every text of a results row, in the grid or outside it, is made here.
//   (400, 0.5, 1) -> "400" "0.5" "1" "31.6227765259639" ... "0.658113882629819"
//
// Two ways to fill one:
//   Make(numbers)  computes and writes all ten cells in column order. It throws the floating-point errors of
//                  the row's first failing cell; the texts of the cells before it are then in Texts().
//   Keep(numbers)  holds the numbers of a row that Check passes and computes nothing; Cell(c) makes a cell's
//                  text when it is first read (the grid's results rows, read a few cells at a time).
// The texts stay valid until the next Make() or Keep().
class ResultRow {
  public:
    static constexpr int Columns = 10;

    // The buffers are left uninitialised on purpose: every text and value is written before it is read.
    // cppcheck-suppress uninitMemberVar
    ResultRow() = default;

    // `mark` is the decimal mark of the texts.
    void Make(Real wavelength, Real a0, Real at, char mark = DecimalMark());
    // The cells that the last Make() wrote, in column order: all ten, or those before its fault.
    std::span<const std::string_view> Texts() const { return {texts, static_cast<std::size_t>(count)}; }

    // Holds the numbers of a row that Check passes; `mark` is the decimal mark of its texts.
    void Keep(Real wavelength, Real a0, Real at, char mark);
    // The text of cell `column` (0 to 9) of the row that Keep() holds, made on its first read; reading the
    // cells in any order gives the texts Make() writes.
    //   Keep(400, 0.5, 1, ',') then Cell(3) -> "31,6227765259639"
    std::string_view Cell(int column) {
        return ((made >> column) & 1u) != 0 ? texts[column] : MakeCell(column);
    }

    // The row's arithmetic alone, without texts: throws exactly where Make would.
    static void Check(Real wavelength, Real a0, Real at);

    // The ten values whose texts Make writes (NumberToText of each gives them), for a row that Check
    // passes; else throws as Check does.
    static void Values(Real wavelength, Real a0, Real at, Real (&values)[Columns]);

    // Columns 6, 7 and 8 alone, the shares of the light that a light source's weighting needs: (100-T)sat,
    // absd_ini and absd-sat, bit for bit the values Values gives them, by the same functions; where At is
    // 0, whose column 8 the table cannot compute, absd-sat is its limit (PigmentAbsorbedPercentOrLimit).
    // Throws the errors of those three cells' arithmetic but that one.
    //   (0.5, 1) -> 90.0000000478895..., 68.3772234740361..., 45.0000000239447...
    //   (0.5, 0) -> 0, 68.3772234740361..., 115.12925488915   (0, 0) -> 0, 0, 0
    struct Shares {
        Real solutionAtSaturation;
        Real absorbedBefore;
        Real pigmentAtSaturation;
    };
    static Shares AbsorbedShares(Real a0, Real at);
    // The two of them that depend on At, for tables that share their A0 (absorbedBefore is left 0).
    static Shares SharesAtSaturation(Real a0, Real at);

  private:
    // Computes columns 0 to 9 in order and hands each cell's value to `out` (this row, or a sink that keeps
    // only the values or nothing).
    template <class Out> static void Fill(Out& out, Real wavelength, Real a0, Real at);

    // Make's next cell in column order.
    void Add(Real value);
    // Cell's slow path: the row's values when the cell needs them, then its text.
    std::string_view MakeCell(int column);
    // The text of cell `column` from values[column]: the one formatter of a results row's cells.
    void WriteText(int column);

    Real values[Columns];
    std::string_view texts[Columns];
    char text[Columns][MaxNumberTextLength];
    std::uint16_t made = 0;  // bit c: texts[c] is made
    bool haveValues = false; // values[3 .. 9] are computed; Keep() holds only the row's own numbers, 0 to 2
    int count = 0;           // the cells that Make() wrote
    char mark = '.';
};
