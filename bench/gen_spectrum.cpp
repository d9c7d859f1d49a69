// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a spectrum file for the benchmarks: N lines (default 1,000,000) of wavelength, absorbance before
// and absorbance at saturation, TAB-separated, CR LF line ends. Wavelengths run from 300 nm in steps of
// 0.001 nm; absorbances have six decimals.
//   gen_spectrum PATH [N]
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_spectrum PATH [LINES]\n");
        return 2;
    }
    const long long lines = argc > 2 ? std::atoll(argv[2]) : 1000000;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // Smooth made-up bands; the values only need to look like measured absorbances.
    unsigned long long seed = 12345;
    for (long long i = 0; i < lines; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long long noise = static_cast<long long>((seed >> 33) % 2000);
        const long long ini = 200000 + (i * 37) % 900000 + noise;          // micro-absorbance units
        const long long sat = ini + 50000 + (i * 53) % 400000 + noise / 2; // more absorbance at saturation
        std::fprintf(out, "%lld.%03lld\t%lld.%06lld\t%lld.%06lld\r\n", 300 + i / 1000, i % 1000,
                     ini / 1000000, ini % 1000000, sat / 1000000, sat % 1000000);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
