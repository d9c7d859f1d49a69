// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/NumberText.h"
#include "analysis/Real.h"

#include <cstddef>
#include <span>
#include <string_view>

// The ten texts of one results row, made from its three numbers exactly as FillResultRows writes them into
// the grid. Make() throws the floating-point errors of the row's first failing cell; the texts of the cells
// before it are then in Texts(). The texts stay valid until the next Make().
//   (400, 0.5, 1) -> "400" "0.5" "1" "31.6227765259639" ... "0.658113882629819"
class ResultRow {
  public:
    static constexpr int Columns = 10;

    // The scratch buffer is left uninitialised on purpose: every text is written before it is read.
    // cppcheck-suppress uninitMemberVar
    ResultRow() = default;

    // `mark` is the decimal mark of the texts.
    void Make(Real wavelength, Real a0, Real at, char mark = DecimalMark());
    std::span<const std::string_view> Texts() const { return {texts, static_cast<std::size_t>(count)}; }

    // The row's arithmetic alone, without texts: throws exactly where Make would.
    static void Check(Real wavelength, Real a0, Real at);

    // The ten values whose texts Make writes (NumberToText of each gives them), for a row that Check
    // passes; else throws as Check does.
    static void Values(Real wavelength, Real a0, Real at, Real (&values)[Columns]);

  private:
    // Computes columns 0 to 9 in order and hands each cell to `out` (this row's texts, or nothing).
    template <class Out> static void Fill(Out& out, Real wavelength, Real a0, Real at);

    // The cells, in column order.
    void Add(Real value);
    void Add(std::string_view text) { texts[count++] = text; }
    // `value`, reusing the text of an earlier cell of this row when that cell held the very same value.
    void Add(Real value, int earlierCell, Real earlierValue);

    char scratch[Columns * (MaxNumberTextLength + 1)];
    std::size_t used = 0;
    std::string_view texts[Columns];
    int count = 0;
    char mark = '.';
};
