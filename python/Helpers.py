# SPDX-License-Identifier: GPL-3.0-or-later
# The module's records, defined in Python and run in the module's namespace when it is imported.
import collections as _collections

class Weighted(_collections.namedtuple(
        "Weighted",
        "from_nm to_nm absorbed_before pigment_at_saturation solution_at_saturation effect outside")):
    notes = ()


Weighted.__doc__ = """The figures of a table under a light source, as ``absinhib-batch weighted`` writes them.

Every field is a ``numpy.longdouble``; percentages run from 0 to 100. Beside the fields, ``notes`` is the
list of what ``absinhib-batch weighted`` says of the figures on standard error: ``"FILE: warning: At
below A0 at 2 points (450 to 500 nm); ..."`` where no light can have them, and the count of absorbances
slightly below 0.

Attributes
----------
from_nm, to_nm : numpy.longdouble
    The overlap of the table's and the source's wavelengths.
absorbed_before : numpy.longdouble
    The share of the source's photons the pigment absorbs before irradiation, percent.
pigment_at_saturation : numpy.longdouble
    The share the pigment still absorbs at saturation, percent.
solution_at_saturation : numpy.longdouble
    The share the whole solution absorbs at saturation, percent.
effect : numpy.longdouble
    ``pigment_at_saturation / absorbed_before`` (0 when nothing is absorbed before).
outside : numpy.longdouble
    The share of the source's photons outside the table's range, percent.
"""

SpectrumListing = _collections.namedtuple(
    "SpectrumListing", "file spectrum title x_unit y_unit points from_nm to_nm problem")
SpectrumListing.__doc__ = """One spectrum of an instrument file, as ``absinhib-batch import --list`` lists it.

Attributes
----------
file : str
    The file as named.
spectrum : int
    Its number in the file, from 1, as the ``spectrum`` option takes it.
title : str
    Its title, ``""`` for none.
x_unit, y_unit : str
    The units it is read in; ``" (assumed)"`` follows a unit the file does not state. A y unit of
    ``"axis"`` marks another axis beside the x (wavenumbers beside nm, say): no spectrum, never read by
    default, though ``columns`` may take it as the x.
points : int or None
    Its usable points, or None when it cannot be read as it stands.
from_nm, to_nm : numpy.longdouble or None
    Its range in nm, or None when it cannot be read as it stands.
problem : str
    Why it cannot be read as it stands, ``""`` when it can.
"""
