// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the large input files of the benchmarks: N lines (default 1,000,000).
//   gen_spectrum PATH [N]           a spectrum file: wavelength, absorbance before and absorbance at
//                                   saturation, TAB-separated, CR LF line ends. Wavelengths run from 300 nm
//                                   in steps of 0.001 nm; absorbances have six decimals.
//   gen_spectrum --before PATH [N]  an instrument's delimited export of the spectrum before irradiation:
//                                   a title line, then "wavelength;absorbance" with a decimal comma, CR LF;
//                                   the same wavelengths and absorbances before as above.
//   gen_spectrum --after PATH [N]   the same export of the spectrum at saturation, measured 0.0004 nm above
//                                   the before spectrum's wavelengths, so that an import interpolates
//                                   every one of its absorbances.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Kind { SpectrumFile, Before, After };

} // namespace

int main(int argc, char** argv) {
    Kind kind = Kind::SpectrumFile;
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "--before") == 0 || std::strcmp(argv[1], "--after") == 0)) {
        kind = std::strcmp(argv[1], "--before") == 0 ? Kind::Before : Kind::After;
        first = 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: gen_spectrum [--before | --after] PATH [LINES]\n");
        return 2;
    }
    const char* path = argv[first];
    const long long lines = argc > first + 1 ? std::atoll(argv[first + 1]) : 1000000;
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    if (kind != Kind::SpectrumFile) {
        std::fputs("Wavelength (nm);Abs\r\n", out);
    }
    // Smooth made-up bands; the values only need to look like measured absorbances.
    unsigned long long seed = 12345;
    for (long long i = 0; i < lines; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long long noise = static_cast<long long>((seed >> 33) % 2000);
        const long long ini = 200000 + (i * 37) % 900000 + noise;          // micro-absorbance units
        const long long sat = ini + 50000 + (i * 53) % 400000 + noise / 2; // more absorbance at saturation
        switch (kind) {
        case Kind::SpectrumFile:
            std::fprintf(out, "%lld.%03lld\t%lld.%06lld\t%lld.%06lld\r\n", 300 + i / 1000, i % 1000,
                         ini / 1000000, ini % 1000000, sat / 1000000, sat % 1000000);
            break;
        case Kind::Before:
            std::fprintf(out, "%lld,%03lld;%lld,%06lld\r\n", 300 + i / 1000, i % 1000, ini / 1000000,
                         ini % 1000000);
            break;
        case Kind::After:
            std::fprintf(out, "%lld,%03lld4;%lld,%06lld\r\n", 300 + i / 1000, i % 1000, sat / 1000000,
                         sat % 1000000);
            break;
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}
