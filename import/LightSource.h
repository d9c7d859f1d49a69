// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "analysis/SourceWeighting.h"
#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/SpectrumUnits.h"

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

    SourceSpectrum Spectrum() const { return {nm, flux}; }
};

// Reads a light source with the import's readers (delimited text or JCAMP-DX, the file's format decides)
// and their rules for x (the columns, block and x unit of `options`; nm, um or 1/cm); y is relative, so any
// y unit is accepted and the y unit, scale and concentration of `options` are not used. Then, at the
// source's own points:
//   - a source over wavenumbers gives a density per 1/cm: times 10^7 / nm^2 it becomes one per nm;
//   - spectral power becomes photon flux: times the wavelength in nm;
//   - a value below 0 (the noise of a dark subtraction) counts as 0, and a note says how many did.
// Throws ImportError naming `fileName` as the readers do, and when no value is above 0; OutOfMemoryError.
//   "nm\tW\n400\t2\n500\t-0.1\n", Power -> nm {400, 500}, flux {800, 0}, a note "1 value below 0 counted
//   as 0"
LightSource ReadLightSource(std::string_view bytes, std::string_view fileName, const ImportOptions& options,
                            SourceQuantity quantity);

// The same for the file at `path`, named in errors as the path is given. Throws IoError when the file
// cannot be read.
LightSource ReadLightSourceFile(const std::string& path, const ImportOptions& options,
                                SourceQuantity quantity);
