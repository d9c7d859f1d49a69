#pragma once

#include "analysis/NumberText.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"

#include <cstddef>
#include <cstdint>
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

    void Make(Real wavelength, Real a0, Real at);
    std::span<const std::string_view> Texts() const { return {texts, static_cast<std::size_t>(count)}; }

    // The row's arithmetic alone, without texts: throws exactly where Make would.
    static void Check(Real wavelength, Real a0, Real at);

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
};

// The ten header texts of row 0: "nm" ... "a_sat/a_ini".
std::span<const std::string_view> ResultHeaderTexts();

// Sizes the grid to lineCount + 1 rows, writes the ten header texts into row 0, then sets 10 columns.
void PrepareResultsTable(StringGrid& grid, std::int32_t lineCount);

// Writes rows 1 .. LineCount, columns 0 to 9, from the arrays. On a floating-point fault the row's cells
// left of the failing column are new and the failing cell, the rest of its row and later rows keep their
// old texts; the error propagates.
// When `row` is given it holds the number of the row in progress, so that a caller can say where an error
// arose.
void FillResultRows(StringGrid& grid, const SpectrumData& data, std::int32_t* row = nullptr);

// Steps of the open command after the dialog and the folder steps: counting pass, resizing the arrays,
// PrepareResultsTable, reading pass, FillResultRows; all on data.SpectrumFileName. When the reading pass or
// the table fill fails, `failingRow` (if given) holds the row it was at; else it is 0.
void LoadSpectrumFile(SpectrumData& data, StringGrid& grid, std::int32_t* failingRow = nullptr);
