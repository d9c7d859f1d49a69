#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the two sample light sources beside this script: LEDs as Gaussian bands of relative spectral
# photon flux per nm, peak 1, 20 nm wide at half height, from 60 nm below to 60 nm above the peak in 1 nm
# steps. TAB-separated, LF line ends, "." as decimal mark whatever the locale.
#   examples/make-led-sources.sh   -> examples/led-365nm.txt, examples/led-450nm.txt
set -eu
cd "$(dirname "$0")"
for peak in 365 450; do
    LC_ALL=C awk -v peak="$peak" -v fwhm=20 -v half=60 'BEGIN {
        printf "# LED, Gaussian band at %d nm, FWHM %d nm: exp(-4 ln 2 (nm - %d)^2 / %d^2); ", peak, fwhm, peak, fwhm
        printf "made by examples/make-led-sources.sh\n"
        printf "nm\trelative photon flux\n"
        for (nm = peak - half; nm <= peak + half; nm++) {
            printf "%d\t%.6g\n", nm, exp(-4 * log(2) * (nm - peak) ^ 2 / fwhm ^ 2)
        }
    }' >"led-${peak}nm.txt"
done
