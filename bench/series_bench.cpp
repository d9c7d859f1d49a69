// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of an irradiation series: 200 spectra of 1,000 points in rows in one file (a header "Time (s)"
// then the wavelengths, one row per time, as a diode-array kinetics export writes them) under a
// 10,000-point light source. The whole is what reading and weighing a series takes: ReadSeriesInput with the
// file as the before file (its first row the before spectrum, the 199 later rows the series), then
// SeriesFigures. The goal for the whole is under 0.3 s; it runs once on one thread and once on the program's
// own number of threads, then the reading and the figures each on their own to show where the time goes.
//   series_bench [benchmark options]
// The file is made in memory: its bytes are handed to the reader as a file's would be.
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Spectra = 200;
constexpr int Points = 1000;
constexpr int SourcePoints = 10000;
const std::string FileName = "kinetics.csv";

// 300 to 799 nm in 1 nm steps, one row every 5 s: a band at 420 nm that stays and one at 520 nm that
// builds up as 1 - exp(-t / 200 s), with 4 decimals as instruments write them.
std::string MakeSeriesText() {
    std::string text = "Time (s)";
    for (int k = 0; k < Points; ++k) {
        text += ',';
        text += std::to_string(300 + k);
    }
    text += "\n";
    char cell[32];
    for (int row = 0; row < Spectra; ++row) {
        const double t = 5.0 * row;
        const double formed = 1 - std::exp(-t / 200);
        text += std::to_string(5 * row);
        for (int k = 0; k < Points; ++k) {
            const double nm = 300 + k;
            const double a = 0.02 + 0.8 * std::exp(-((nm - 420) / 40) * ((nm - 420) / 40)) +
                             0.6 * formed * std::exp(-((nm - 520) / 50) * ((nm - 520) / 50));
            const int length = std::snprintf(cell, sizeof cell, ",%.4f", a);
            text.append(cell, static_cast<std::size_t>(length));
        }
        text += "\n";
    }
    return text;
}

// A broad lamp over 250 to 850 nm, above 0 at every point, so that every row of every table is weighed.
struct Lamp {
    std::vector<Real> nm;
    std::vector<Real> flux;

    Lamp() {
        for (int k = 0; k < SourcePoints; ++k) {
            const Real x = 250 + k * (Real(600) / (SourcePoints - 1));
            nm.push_back(x);
            flux.push_back(0.01L + std::exp(-((x - 460) / 90) * ((x - 460) / 90)));
        }
    }
};

// Made once in main, before the first benchmark runs.
std::string seriesText;

SeriesInput ReadSeries() {
    SeriesRequest request;
    request.beforePath = FileName;
    request.timesHint = "give them with --times";
    return ReadSeriesInput(request, [](const std::string&) { return seriesText; });
}

SeriesResult Figures(const SeriesInput& input, std::vector<TimedSpectrum> series, const Lamp& lamp) {
    SeriesLight light;
    light.source = SourceSpectrum{lamp.nm, lamp.flux};
    return SeriesFigures(input.before, input.beforeName, std::move(series), std::nullopt, light);
}

// The argument is the number of threads; 0 is the program's own choice, ChunkThreads().
void BM_SeriesReadAndFigures(benchmark::State& state) {
    const Lamp lamp;
    const unsigned before = SetChunkThreads(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        SeriesInput input = ReadSeries();
        const SeriesResult result = Figures(input, std::move(input.series), lamp);
        if (result.lines.size() != Spectra) {
            state.SkipWithError("the series did not give a line for each spectrum");
            break;
        }
        benchmark::DoNotOptimize(result.lines.back().effectiveTime);
    }
    SetChunkThreads(before);
    state.SetItemsProcessed(state.iterations() * Spectra);
}

void BM_SeriesRead(benchmark::State& state) {
    for (auto _ : state) {
        const SeriesInput input = ReadSeries();
        benchmark::DoNotOptimize(input.series.back().spectrum.absorbance.back());
    }
    state.SetItemsProcessed(state.iterations() * Spectra);
}

// SeriesFigures takes the series by value: the copy of the read series is left out of the time.
void BM_SeriesFigures(benchmark::State& state) {
    const Lamp lamp;
    const SeriesInput input = ReadSeries();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TimedSpectrum> series = input.series;
        state.ResumeTiming();
        const SeriesResult result = Figures(input, std::move(series), lamp);
        benchmark::DoNotOptimize(result.lines.back().effectiveTime);
    }
    state.SetItemsProcessed(state.iterations() * Spectra);
}

} // namespace

BENCHMARK(BM_SeriesReadAndFigures)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    SetupArithmetic();
    seriesText = MakeSeriesText();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
