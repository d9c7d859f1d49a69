// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ValueBounds.h"

ValueBounds YBounds(YUnit unit, bool scaledToTenMillimetres) {
    switch (unit) {
    case YUnit::Absorbance:
        break;
    case YUnit::Transmittance:
        return {-0.05L, 2, "transmittance"};
    case YUnit::PercentTransmittance:
        return {-5, 200, "percent transmittance"};
    case YUnit::Epsilon:
        return {-1000, 1000000, "molar absorptivity"};
    case YUnit::LogEpsilon:
        return {-1, 6, "log molar absorptivity"};
    }
    return {-2, scaledToTenMillimetres ? 1000.0L : 50.0L, "absorbance"};
}

ValueBounds XBounds(XUnit unit) {
    switch (unit) {
    case XUnit::Nanometre:
        break;
    case XUnit::Micrometre:
        return {0.1L, 50, "a wavelength in um"};
    case XUnit::Wavenumber:
        return {200, 100000, "a wavenumber in 1/cm"};
    }
    return {100, 50000, "a wavelength in nm"};
}
