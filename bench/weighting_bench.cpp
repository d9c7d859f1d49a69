// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a 1,000,000-row table under a 10,000-point light source: the whole of WeighBySource, from
// the table's arrays as the open command leaves them to the seven numbers. The source covers the table's
// range and is above 0 everywhere, so that every row's values are computed (the slowest case). Once on one
// thread, once on the program's own number of threads.
//   weighting_bench [benchmark options]
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "analysis/SourceWeighting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t Rows = 1000000;
constexpr int SourcePoints = 10000;

// Rows 1 to Rows from 300 to 700 nm, with a band that the irradiation shifts.
SpectrumData MakeTable() {
    SpectrumData data;
    data.LineCount = Rows;
    data.WavelengthData.assign(Rows + 100, 0);
    data.AbsIniData.assign(Rows + 100, 0);
    data.AbsSatData.assign(Rows + 100, 0);
    for (std::int32_t i = 1; i <= Rows; ++i) {
        const Real nm = 300 + (i - 1) * (Real(400) / (Rows - 1));
        data.WavelengthData[i] = nm;
        data.AbsIniData[i] = 0.05L + std::exp(-((nm - 450) / 40) * ((nm - 450) / 40));
        data.AbsSatData[i] = 0.1L + 1.2L * std::exp(-((nm - 480) / 50) * ((nm - 480) / 50));
    }
    return data;
}

// A broad band over 250 to 750 nm, above 0 at every point.
void MakeSource(std::vector<Real>& nm, std::vector<Real>& flux) {
    for (int k = 0; k < SourcePoints; ++k) {
        const Real x = 250 + k * (Real(500) / (SourcePoints - 1));
        nm.push_back(x);
        flux.push_back(0.01L + std::exp(-((x - 460) / 90) * ((x - 460) / 90)));
    }
}

void BM_WeighMillionRows(benchmark::State& state) {
    SetupArithmetic();
    const SpectrumData table = MakeTable();
    std::vector<Real> nm;
    std::vector<Real> flux;
    MakeSource(nm, flux);
    const SourceSpectrum source{nm, flux};
    const unsigned before = SetChunkThreads(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        const WeightedFigures figures = WeighBySource(table, source);
        benchmark::DoNotOptimize(figures);
    }
    SetChunkThreads(before);
}
// The argument is the number of threads; 0 is the program's own choice, ChunkThreads().
BENCHMARK(BM_WeighMillionRows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
