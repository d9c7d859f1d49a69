// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "analysis/SourceWeighting.h"
#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/SpectrumUnits.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A light source read from an instrument file: its relative spectral photon flux per nm.
struct LightSource {
    // Strictly increasing wavelengths (nm) and the flux at each, 0 or above; both the same length.
    std::vector<Real> nm;
    std::vector<Real> flux;
    // How the file was read, in English, one sentence each (as ImportedSpectrum's notes).
    std::vector<std::string> notes;
    SpectrumFormat format = SpectrumFormat::DelimitedText;
    std::string layout;
    // What the file's y values were read as, and whether the file's y unit said so (else the user did, or
    // nothing did and photons were taken).
    SourceQuantity quantity = SourceQuantity::PhotonFlux;
    bool quantityStated = false;

    // Views of nm and flux: only of a source that outlives them, never of a temporary.
    SourceSpectrum Spectrum() const& { return {nm, flux}; }
    SourceSpectrum Spectrum() const&& = delete;
};

// Reads a light source with the import's readers (the file's format decides) and their rules for x (the
// columns, spectrum and x unit of `options`; nm, um or 1/cm). The y unit decides only photons or power: a
// photon unit (umol m-2 s-1 nm-1, photons/s/cm2/nm, quanta) means photon flux, a power unit (W/m2/nm,
// mW/cm2/nm, "Irradiance (W m-2 nm-1)") spectral power; any other unit, or none, is read as relative photon
// flux. `quantity`, when given, overrides the file, with a note when the two differ. The y unit, scale and
// concentration of `options` are not used. A note always says which reading was used. Then, at the
// source's own points:
//   - a source over wavenumbers gives a density per 1/cm: times 10^7 / nm^2 it becomes one per nm;
//   - spectral power becomes photon flux: times the wavelength in nm;
//   - a value below 0 (the noise of a dark subtraction) counts as 0, and a note says how many did.
// Throws ImportError naming `fileName` as the readers do, and when no value is above 0; OutOfMemoryError.
//   "nm\tW\n400\t2\n500\t-0.1\n", Power -> nm {400, 500}, flux {800, 0}, a note "1 value below 0 counted
//   as 0"
//   "nm\tIrradiance (W/m2/nm)\n400\t2\n500\t1\n", no quantity -> flux {800, 500}, read as power
LightSource ReadLightSource(std::string_view bytes, std::string_view fileName, const ImportOptions& options,
                            std::optional<SourceQuantity> quantity = std::nullopt);

// The same for the file at `path`, named in errors as the path is given. Throws IoError when the file
// cannot be read.
LightSource ReadLightSourceFile(const std::string& path, const ImportOptions& options,
                                std::optional<SourceQuantity> quantity = std::nullopt);
