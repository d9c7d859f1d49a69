// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the input files of the memory benchmark (bench/memory_bench.sh): about MB megabytes of one shape.
//   gen_shapes wide PATH MB     one line of numbers and nothing else, TAB between them, no line end: a
//                               wavelength, then absorbances, about 16 bytes a field (10 million fields in
//                               160 MB)
//   gen_shapes rows PATH MB     the program's own spectrum file: wavelength, absorbance before and at
//                               saturation, TAB-separated, CR LF, 31 bytes a line; the wavelengths run
//                               from 300 to 800 nm whatever the size, in steps of 500 nm / lines
//   gen_shapes columns PATH MB  a series of spectra in columns, as a kinetics run exports it: a header
//                               "Wavelength (nm),0 s,10 s,...", then 300 lines of a wavelength and one
//                               absorbance a time, comma-separated, CR LF; the columns grow with MB
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Absorbance-like values in micro-absorbance units: a smooth band with a little noise.
long long Absorbance(unsigned long long& seed, long long i, long long j) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const long long noise = static_cast<long long>((seed >> 33) % 2000);
    return 200000 + (i * 37 + j * 101) % 700000 + noise;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_shapes wide|rows|columns PATH MB\n");
        return 2;
    }
    const char* shape = argv[1];
    const char* path = argv[2];
    const long long bytes = std::atoll(argv[3]) * 1000000LL;
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    unsigned long long seed = 12345;
    if (std::strcmp(shape, "wide") == 0) {
        std::fputs("400", out);
        for (long long i = 0, written = 3; written < bytes; ++i) {
            const long long a = Absorbance(seed, i, 0);
            written +=
                std::fprintf(out, "\t%lld.%012lld", a / 1000000, (a % 1000000) * 1000000 + i % 1000000);
        }
    } else if (std::strcmp(shape, "rows") == 0) {
        // "300.0000000<TAB>0.200264<TAB>0.250264<CR><LF>"; wavelengths in units of 1e-7 nm.
        const long long lines = bytes / 31 + 1;
        for (long long i = 0; i < lines; ++i) {
            const long long ini = Absorbance(seed, i, 0);
            const long long sat = ini + 50000 + (i * 53) % 400000;
            const long long nm = 3000000000LL + i * (5000000000LL / lines);
            std::fprintf(out, "%lld.%07lld\t%lld.%06lld\t%lld.%06lld\r\n", nm / 10000000, nm % 10000000,
                         ini / 1000000, ini % 1000000, sat / 1000000, sat % 1000000);
        }
    } else if (std::strcmp(shape, "columns") == 0) {
        constexpr long long lines = 300;
        // "0,123456," is 9 bytes a value, and the header's time about as many.
        const long long times = bytes / ((lines + 1) * 9) + 1;
        std::fputs("Wavelength (nm)", out);
        for (long long t = 0; t < times; ++t) {
            std::fprintf(out, ",%lld s", 10 * t);
        }
        std::fputs("\r\n", out);
        for (long long i = 0; i < lines; ++i) {
            std::fprintf(out, "%lld", 400 + i);
            for (long long t = 0; t < times; ++t) {
                const long long a = Absorbance(seed, i, t);
                std::fprintf(out, ",%lld.%06lld", a / 1000000, a % 1000000);
            }
            std::fputs("\r\n", out);
        }
    } else {
        std::fprintf(stderr, "gen_shapes: no shape %s (wide, rows or columns)\n", shape);
        std::fclose(out);
        return 2;
    }
    if (std::fclose(out) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}
