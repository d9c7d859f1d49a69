// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/SourceFigures.h"

#include "analysis/NumberText.h"
#include "files/FilePath.h"
#include "import/ImportOptions.h"
#include "import/SpectrumImport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The significant digits of a figure in the panel: enough to compare sources and samples by, few enough to
// read at a glance. The copy and the files keep the table's 15.
constexpr int ShownDigits = 6;

// `value` rounded to ShownDigits significant digits, as the nearest number to that decimal.
Real Rounded(Real value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", ShownDigits - 1, value);
    return std::strtold(text, nullptr);
}

std::string Percent(Real value, char mark) {
    return ShownFigure(value, mark) + " %";
}

std::string FileNameOf(const std::string& path) {
    return std::string(SplitPath(path).name);
}

} // namespace

void SourceFigures::Choose(const std::string& path, std::optional<SourceQuantity> quantity,
                           SourceQuantity unstated) {
    // Read in full before anything is replaced, so that a file that fails leaves the source before.
    RefuseFolder(path);
    const std::string bytes = ReadFileBytes(path);
    LightSource light = ReadLightSource(bytes, path, ImportOptions(), quantity);
    if (!quantity && !light.quantityStated && light.quantity != unstated) {
        // The file says neither photons nor power: the caller's word decides, and the notes say so.
        quantity = unstated;
        light = ReadLightSource(bytes, path, ImportOptions(), quantity);
    }
    source = Source{path, quantity, std::move(light)};
}

void SourceFigures::ReadAgainAs(SourceQuantity quantity) {
    if (source) {
        Choose(source->path, quantity);
    }
}

void SourceFigures::Clear() {
    source.reset();
}

void SourceFigures::Recompute(const SpectrumData& table, const OpenOutcome& lastOpen) {
    figures.reset();
    doubts = {};
    figuresFile.clear();
    problem.clear();
    if (!source) {
        return;
    }
    try {
        switch (lastOpen.state) {
        case OpenOutcome::State::None:
            problem = "open a spectrum first";
            return;
        case OpenOutcome::State::Failed:
            problem = IncompleteOpenText(lastOpen);
            return;
        case OpenOutcome::State::Complete:
            break;
        }
        figures = WeighBySource(table, source->light.Spectrum());
        figuresFile = table.SpectrumFileName;
        const auto rows = [&](const std::vector<Real>& column) {
            return std::span<const Real>(column).subspan(1, static_cast<std::size_t>(table.LineCount));
        };
        doubts = DoubtsOf(rows(table.WavelengthData), rows(table.AbsIniData), rows(table.AbsSatData),
                          figures->fromNm, figures->toNm);
    } catch (...) {
        // Not a command: the panel says why, and the open or the change of source stays done.
        figures.reset();
        try {
            problem = ErrorMeaning(std::current_exception());
        } catch (...) {
            problem.clear();
        }
    }
}

SourcePanelText SourceFigures::PanelText(char mark) const {
    SourcePanelText text;
    if (!source) {
        text.lines.emplace_back(
            "No light source: choose one with \"Light source...\" to weigh the table by its "
            "photons.");
        return text;
    }
    text.sourceFields.emplace_back("light source",
                                   FileNameOf(source->path) + (source->light.quantity == SourceQuantity::Power
                                                                   ? ", spectral power"
                                                                   : ", photon flux"));
    if (figures) {
        text.sourceFields.emplace_back("overlap", ShownFigure(figures->fromNm, mark) + " \u2013 " +
                                                      ShownFigure(figures->toNm, mark) + " nm");
        text.sourceFields.emplace_back("outside the table's range", Percent(figures->outsidePercent, mark));
        text.figureFields = {
            {"absorbed before", Percent(figures->absorbedBefore, mark)},
            {"pigment at saturation", Percent(figures->pigmentAtSaturation, mark)},
            {"solution at saturation", Percent(figures->solutionAtSaturation, mark)},
            {"effect", ShownFigure(figures->effect, mark)},
        };
        // The warning's own figures as the fields show them: the warning written of their rounded values.
        WeightedFigures shown = *figures;
        for (Real* value : {&shown.outsidePercent, &shown.fromNm, &shown.toNm}) {
            *value = Rounded(*value);
        }
        std::string warning = OutsideWarning(shown, mark);
        if (!warning.empty()) {
            text.lines.push_back(std::move(warning) + ".");
        }
        for (Real* value : {&shown.pigmentAtSaturation, &shown.solutionAtSaturation, &shown.effect}) {
            *value = Rounded(*value);
        }
        TableDoubts shownDoubts = doubts;
        shownDoubts.fallingFrom = Rounded(shownDoubts.fallingFrom);
        shownDoubts.fallingTo = Rounded(shownDoubts.fallingTo);
        // Decided on the figures as they are, told with the figures as the fields show them.
        if (!FigureWarning(*figures, doubts, mark).empty()) {
            text.warning = "Warning: " + FigureWarning(shown, shownDoubts, mark) + ".";
        }
        const std::string zeros = NoisyZeroNote(doubts, mark);
        if (!zeros.empty()) {
            text.lines.push_back(zeros + ".");
        }
    } else {
        text.lines.push_back("No figures: " + problem + ".");
    }
    if (!source->light.notes.empty()) {
        std::string notes = "source notes: ";
        for (std::size_t k = 0; k < source->light.notes.size(); ++k) {
            notes += (k == 0 ? "" : "; ") + source->light.notes[k];
        }
        text.lines.push_back(std::move(notes));
    }
    return text;
}

std::string SourceFigures::CopyText(char mark) const {
    if (!figures) {
        return {};
    }
    return WeightedFiguresHeader() + "\n" + WeightedFiguresLine(figuresFile, *figures, mark) + "\n";
}

std::string ShownFigure(Real value, char mark) {
    // 15 digits of the nearest number to a decimal of 6 give that decimal back.
    return NumberToText(Rounded(value), mark);
}

void RelativeFlux(const LightSource& source, std::vector<double>& nm, std::vector<double>& level) {
    nm.assign(source.nm.begin(), source.nm.end());
    level.clear();
    if (source.flux.empty()) {
        return;
    }
    const Real highest = *std::max_element(source.flux.begin(), source.flux.end());
    level.reserve(source.flux.size());
    for (const Real flux : source.flux) {
        level.push_back(highest > 0 ? static_cast<double>(flux / highest) : 0.0);
    }
}

Real ShownValue(Real value) {
    return Rounded(value);
}
