#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the sample irradiation series beside this script: a photosensitiser whose absorbance stays, a
# Gaussian band at 400 nm of peak 0.8 and 60 nm wide at half height, while a photoproduct with a band at
# 460 nm (peak 0.6 when complete, 80 nm wide) builds up as 1 - exp(-t / 90 s). Ten spectra from 0 to 270 s
# in 30 s steps, from 300 to 600 nm in 2 nm steps; spectra in rows, as diode-array kinetics exports write
# them: a header line "Time (s)" then the wavelengths, one row per time. Comma-separated, LF line ends,
# "." as decimal mark whatever the locale. The first row (time 0) is the spectrum before irradiation.
#   examples/make-series.sh   -> examples/series-kinetics.csv
set -eu
cd "$(dirname "$0")"
LC_ALL=C awk -v tau=90 'BEGIN {
    # exp(-4 ln 2 (nm - peak)^2 / fwhm^2): a band of height 1 at its peak
    k = 4 * log(2)
    printf "# Sensitiser band at 400 nm (peak 0.8; FWHM 60 nm) that stays; photoproduct band at 460 nm "
    printf "(peak 0.6 when complete; FWHM 80 nm) growing as 1 - exp(-t / %d s); ", tau
    printf "made by examples/make-series.sh\n"
    printf "Time (s)"
    for (nm = 300; nm <= 600; nm += 2) {
        printf ",%d", nm
    }
    printf "\n"
    for (t = 0; t <= 270; t += 30) {
        formed = 1 - exp(-t / tau)
        printf "%d", t
        for (nm = 300; nm <= 600; nm += 2) {
            sensitiser = 0.8 * exp(-k * (nm - 400) ^ 2 / 60 ^ 2)
            product = 0.6 * formed * exp(-k * (nm - 460) ^ 2 / 80 ^ 2)
            printf ",%.4f", sensitiser + product
        }
        printf "\n"
    }
}' >series-kinetics.csv
