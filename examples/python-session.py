# SPDX-License-Identifier: GPL-3.0-or-later
"""A short session with the Python module absinhib, on the samples beside this script.

It reads the sample spectrum and looks at its table, imports the first and last spectra of the sample
irradiation series as a before and an at-saturation spectrum, weighs both tables by the 450 nm LED,
follows the series under that LED, and plots the effect and the pigment's share of the light over the
irradiation time into a PNG.

Run it from a build (the module is in the build folder's python/), or against the installed package
without PYTHONPATH; Debian's own python3, whose numpy and matplotlib the module is built for::

    PYTHONPATH=build/python /usr/bin/python3 examples/python-session.py OUT.png
"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # draws into files only: no display needed
import matplotlib.pyplot as plt
import numpy

import absinhib

EXAMPLES = Path(__file__).resolve().parent


def show_weighted(label, figures):
    """Print the figures of one table under a light source.

    Parameters
    ----------
    label : str
        What the figures are of.
    figures : absinhib.Weighted
        As ``Table.weighted`` returns them: shares of the source's photons in percent, and their ratio.
    """
    print(
        f"{label}: {float(figures.absorbed_before):.1f} % absorbed before irradiation, "
        f"{float(figures.pigment_at_saturation):.1f} % by the pigment at saturation, "
        f"effect {float(figures.effect):.3f}"
    )


def main(png):
    # The sample spectrum, read as the window's open reads it, and its results table.
    spectrum = absinhib.read_spectrum(EXAMPLES / "spectrum.txt")
    table = spectrum.table()
    print(f"{spectrum!r}: {len(table)} rows from {table.nm[0]} to {table.nm[-1]} nm")
    # The columns are numpy.longdouble arrays, the program's own 80-bit values: the row at 450 nm.
    row = int(numpy.searchsorted(table.nm, 450))
    print(
        f"at {table.nm[row]} nm the pigment absorbs {table.absd_ini[row]} % of the light before "
        f"irradiation, {table.absd_sat[row]} % at saturation (ratio {table.ratio[row]})"
    )
    # The bytes File > Save writes, as absinhib-batch table writes them.
    print(table.tsv().decode().splitlines()[0])

    # An instrument file of ten spectra in rows: the first (time 0) is taken as the spectrum before
    # irradiation and the tenth (270 s) as the one at saturation.
    imported = absinhib.import_spectra(EXAMPLES / "series-kinetics.csv", spectrum=(1, 10))
    for note in imported.notes:  # returned, never printed by the module
        print(note)
    led = absinhib.read_source(EXAMPLES / "led-450nm.txt")
    show_weighted("sample spectrum under the 450 nm LED", table.weighted(led))
    show_weighted("imported series, 0 and 270 s, under the 450 nm LED", imported.table().weighted(led))

    # The whole series under the LED: the figures at each time, the first spectrum as the one before.
    run = absinhib.series(EXAMPLES / "series-kinetics.csv", source=led)
    print(
        f"{len(run)} times; effective time {float(run.effective_time[-1]):.0f} {run.unit} "
        f"of a {float(run.time[-1]):.0f} {run.unit} run"
    )

    # matplotlib draws float64: the 80-bit values are rounded for the plot only. Above, the shares of the
    # LED's photons (the photoproduct takes what the solution absorbs beyond the pigment's share); below,
    # the effect, which is the pigment's share over its share before irradiation.
    time = run.time.astype(float)
    figure, (share_axis, effect_axis) = plt.subplots(
        2, 1, sharex=True, figsize=(6.4, 5.6), layout="constrained"
    )
    share_axis.plot(time, run.solution.astype(float), "s-", color="tab:gray", label="whole solution")
    share_axis.plot(time, run.pigment.astype(float), "o-", color="tab:orange", label="pigment")
    share_axis.axhline(
        float(run.absorbed_before[0]), color="tab:orange", linestyle=":", label="pigment before irradiation"
    )
    share_axis.set_ylabel("photons absorbed (%)")
    share_axis.set_ylim(0, 100)
    share_axis.legend(loc="center right")
    share_axis.set_title("Series under the 450 nm LED")
    effect_axis.plot(time, run.effect.astype(float), "o-", color="tab:blue")
    effect_axis.set_xlabel(f"irradiation time ({run.unit})")
    effect_axis.set_ylabel("effect")
    effect_axis.set_ylim(0, 1.05)
    effect_axis.grid(True, alpha=0.3)
    figure.savefig(png, dpi=100)
    print(f"wrote {png}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT.png")
    main(sys.argv[1])
