// SPDX-License-Identifier: GPL-3.0-or-later
// Number text against the C library on the values an opened spectrum puts into the table: absorbances
// with six decimals, wavelengths, and computed percentages and ratios with all their digits.
#include "analysis/NumberText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<Real> RealisticMix() {
    std::mt19937_64 engine(12345);
    std::uniform_int_distribution<int> absorbance(0, 3000000);
    std::uniform_int_distribution<int> wavelength(300000, 800000);
    std::vector<Real> values;
    for (int i = 0; i < 4096; ++i) {
        const Real a = absorbance(engine) / 1e6L;
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            values.push_back(a); // 1.234567
            break;
        case 3:
            values.push_back(wavelength(engine) / 1e3L); // 300.001
            break;
        case 4:
        case 5:
        case 6:
            values.push_back(100 * std::exp(-a / 0.434294481L)); // 31.6227765259639
            break;
        case 7:
        case 8:
            values.push_back(100 * (1 - std::exp(-a / 0.434294481L)) * a); // ratio-like
            break;
        default:
            values.push_back(1.2345e-7L * (1 + a)); // 1.2345E-7
            break;
        }
    }
    return values;
}

std::vector<std::string> Texts(const std::vector<Real>& values) {
    std::vector<std::string> texts;
    for (const Real v : values) {
        texts.push_back(NumberToText(v));
    }
    return texts;
}

void BM_NumberToText(benchmark::State& state) {
    const auto values = RealisticMix();
    char buffer[MaxNumberTextLength];
    for (auto _ : state) {
        for (const Real v : values) {
            benchmark::DoNotOptimize(NumberToText(v, buffer));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void BM_SnprintfLe17(benchmark::State& state) {
    const auto values = RealisticMix();
    char buffer[64];
    for (auto _ : state) {
        for (const Real v : values) {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.17Le", v));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void BM_TextToNumber(benchmark::State& state) {
    const auto texts = Texts(RealisticMix());
    for (auto _ : state) {
        for (const auto& t : texts) {
            benchmark::DoNotOptimize(TextToNumber(t));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

void BM_Strtold(benchmark::State& state) {
    const auto texts = Texts(RealisticMix());
    for (auto _ : state) {
        for (const auto& t : texts) {
            benchmark::DoNotOptimize(std::strtold(t.c_str(), nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

} // namespace

BENCHMARK(BM_NumberToText);
BENCHMARK(BM_SnprintfLe17);
BENCHMARK(BM_TextToNumber);
BENCHMARK(BM_Strtold);

BENCHMARK_MAIN();
