// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LightSource.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumImport.h"
#include "import/SpectrumUnits.h"

#include <utility>

namespace {

std::string_view QuantityName(SourceQuantity quantity) {
    return quantity == SourceQuantity::Power ? "spectral power" : "photon flux";
}

// What the file writes of its y values: the y column's title, else its stated y unit.
std::string StatedYText(const RawSpectrum& raw) {
    const ImportedSpectrum& found = raw.detected;
    if (found.yColumnRead != 0 && found.yColumnRead <= found.columnNames.size() &&
        !found.columnNames[found.yColumnRead - 1].empty()) {
        return std::string(found.columnNames[found.yColumnRead - 1]);
    }
    return raw.yUnit.text;
}

// Photons or power: the user's word, else the file's, else photons; and the note that says which.
SourceQuantity ResolveQuantity(const RawSpectrum& raw, std::optional<SourceQuantity> asked, bool& stated,
                               std::vector<std::string>& notes) {
    const std::string text = StatedYText(raw);
    const std::optional<SourceQuantity> fromFile = SourceQuantityFromUnit(text);
    stated = fromFile.has_value() && !asked;
    if (asked) {
        if (fromFile && fromFile != asked) {
            notes.push_back("read as " + std::string(QuantityName(*asked)) + " as asked; the file states " +
                            std::string(QuantityName(*fromFile)) + " (" + Quoted(text) + ")");
        } else if (*asked == SourceQuantity::PhotonFlux) {
            // Power has a note of its own below.
            notes.emplace_back("read as photon flux as asked");
        }
        return *asked;
    }
    if (fromFile) {
        notes.push_back("read as " + std::string(QuantityName(*fromFile)) + ", as the file states (" +
                        Quoted(text) + ")");
        return *fromFile;
    }
    notes.emplace_back("no photon or power unit stated: read as relative photon flux");
    return SourceQuantity::PhotonFlux;
}

LightSource FinishSource(RawSpectrum raw, std::string_view fileName, const ImportOptions& options,
                         std::optional<SourceQuantity> asked) {
    std::vector<std::string> notes;
    bool assumed = false;
    CheckMeasuredQuantity(raw, ImportTarget::LightSource, options, fileName);
    CheckWavelengthAxis(raw, options, fileName, notes);
    const XUnit xUnit = ResolveXUnit(raw, options, fileName, notes, assumed);
    if (assumed) {
        notes.insert(notes.begin(), "no x unit stated: read as nm");
    }
    if (raw.x.empty()) {
        throw ImportError(fileName, 0, "the file holds no points");
    }
    CheckWavenumbers(raw, xUnit, fileName);
    QuestionXValues(raw, xUnit, options, assumed, fileName, notes);
    // A spectroradiometer of several detectors overlaps them as a spectrometer does.
    DropDetectorOverlap(raw, xUnit, notes);
    PutInWavelengthOrder(raw, xUnit, fileName, notes);
    CheckWavelengthsIncrease(raw, fileName);

    LightSource source;
    const SourceQuantity quantity = ResolveQuantity(raw, asked, source.quantityStated, notes);
    source.quantity = quantity;
    std::size_t negativeCount = 0;
    std::size_t i = 0;
    try {
        for (; i < raw.x.size(); ++i) {
            Real y = raw.y[i];
            if (xUnit == XUnit::Wavenumber) {
                y = CheckedMul(y, CheckedDiv(CheckedDiv(10000000, raw.x[i]), raw.x[i]));
            }
            if (quantity == SourceQuantity::Power) {
                y = CheckedMul(y, raw.x[i]);
            }
            if (y < 0) {
                y = 0;
                ++negativeCount;
            }
            raw.y[i] = y + 0; // no -0
        }
    } catch (const AppError& error) {
        throw ImportError(fileName, raw.line[i], "y " + ValueText(raw.y[i]) + ": " + error.Meaning());
    }
    bool anyPositive = false;
    for (const Real y : raw.y) {
        anyPositive = anyPositive || y > 0;
    }
    if (!anyPositive) {
        throw ImportError(fileName, 0, "no value of the source is above 0: it emits nothing");
    }
    if (xUnit == XUnit::Wavenumber) {
        notes.emplace_back("values per 1/cm made per nm (times 10^7 / nm^2)");
    }
    if (quantity == SourceQuantity::Power) {
        notes.emplace_back("spectral power made photon flux (times the wavelength)");
    }
    if (negativeCount > 0) {
        notes.push_back(std::to_string(negativeCount) + (negativeCount == 1
                                                             ? " value below 0 counted as 0"
                                                             : " values below 0 counted as 0"));
    }
    source.nm = std::move(raw.x);
    source.flux = std::move(raw.y);
    source.notes = std::move(raw.notes);
    source.notes.insert(source.notes.end(), notes.begin(), notes.end());
    source.format = raw.detected.format;
    source.layout = std::move(raw.detected.layout);
    return source;
}

} // namespace

LightSource ReadLightSource(std::string_view bytes, std::string_view fileName, const ImportOptions& options,
                            std::optional<SourceQuantity> quantity) {
    ImportOptions forSource = options;
    forSource.readFor = ReadFor::LightSource;
    return WithOutOfMemoryError([&] {
        return FinishSource(ReadInstrumentPoints(bytes, fileName, forSource), fileName, forSource, quantity);
    });
}

LightSource ReadLightSourceFile(const std::string& path, const ImportOptions& options,
                                std::optional<SourceQuantity> quantity) {
    return ReadLightSource(ReadFileBytes(path), path, options, quantity);
}
