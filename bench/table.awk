# SPDX-License-Identifier: GPL-3.0-or-later
# The comparison for the batch benchmark: the same ten columns as the results table, computed by a plain
# awk script in double precision (the program computes in extended precision and writes its own number
# text, so the digits differ in the last places). Lines may end in CR LF.
#   awk -f bench/table.awk spectrum.txt > table.tsv
BEGIN {
    c = 0.434294481
    printf "nm\tAbs_ini\tAbs_sat\tT_ini\tT_sat\t(100-T)ini\t(100-T)sat\tabsd_ini\tabsd-sat\ta_sat/a_ini\r\n"
}
{
    sub(/\r$/, "")
    a0 = $2 + 0
    at = $3 + 0
    eIni = exp(-a0 / c)
    eSat = exp(-at / c)
    tIni = eIni * 100
    tSat = eSat * 100
    absorbed = (1 - eIni) * 100
    pigment = (1 - eSat) * (a0 * 100 / at)
    ratio = absorbed == 0 ? 0 : pigment / absorbed
    printf "%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\r\n", $1, a0, at, tIni, tSat,
        100 - tIni, 100 - tSat, absorbed, pigment, ratio
}
