// SPDX-License-Identifier: GPL-3.0-or-later
// The whole open on arbitrary bytes: the counting pass, the arrays, the header row, the reading pass and
// the filling of the grid. Every AppError is an acceptable outcome; anything else (a crash, undefined
// behaviour, a leak, a hang, an exception of another kind) is a finding.
//
// The grid and the arrays live across inputs, as they live across opens in the program, so that the
// paths which keep old values where a new, shorter or failing file does not reach are exercised too.
#include "FuzzScratch.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct State {
    FuzzScratch scratch;
    std::string file = scratch.File("spectrum.txt");
    SpectrumData data;
    StringGrid grid{21, 21};
};

State& Shared() {
    static State state;
    return state;
}

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "absinhib fuzz_open: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    State& state = Shared();
    FuzzScratch::WriteBytes(state.file, data, size);
    state.data.SpectrumFileName = state.file;
    try {
        LoadSpectrumFile(state.data, state.grid);
    } catch (const AppError& error) {
        Expect(!error.Message().empty(), "an error without a message");
    }
    // Whatever happened, the grid and the arrays must stay consistent with each other and readable.
    const std::int32_t rows = state.grid.RowCount();
    Expect(rows >= 1 && state.grid.ColCount() >= 1, "a grid below one row or column");
    Expect(state.data.LineCount >= 0, "a negative line count");
    Expect(state.data.WavelengthData.size() == state.data.AbsIniData.size() &&
               state.data.AbsIniData.size() == state.data.AbsSatData.size(),
           "arrays of different lengths");
    std::size_t bytes = 0;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t col = 0; col < state.grid.ColCount(); ++col) {
            bytes += state.grid.CellText(col, row).size();
        }
    }
    Expect(bytes <= std::size_t(rows) * std::size_t(state.grid.ColCount()) * 64, "a cell text out of bounds");
    return 0;
}
