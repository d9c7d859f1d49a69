// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FigureChecks.h"
#include "analysis/SourceWeighting.h"
#include "analysis/SpectrumReader.h"
#include "commands/OpenOutcome.h"
#include "import/LightSource.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the plot window's panel under the charts says, in English. No window toolkit.
struct SourcePanelText {
    // Name and value: the source's file name, the overlap and the outside share; empty without a source.
    std::vector<std::pair<std::string, std::string>> sourceFields;
    // Name and value: the four figures (absorbed before, pigment and solution at saturation, effect);
    // empty without figures.
    std::vector<std::pair<std::string, std::string>> figureFields;
    // Whole lines under the fields: how to choose a source, or why there are no figures, or the outside
    // warning; then the source's notes.
    std::vector<std::string> lines;
    // What the figures cannot rest on (FigureWarning), to be shown apart in the warning colour; "" for
    // none.   "Warning: At below A0 at 2 points (450 to 500 nm); ...: the spectra may be in the wrong
    // order, the pigment may bleach (be used up), or it is noise."
    std::string warning;
};

// The light source of the plot window and the table's figures under it. The source is kept until another
// replaces it or it is let go; the figures are made again, by Recompute, after every open and every change
// of source.
class SourceFigures {
  public:
    // The kept source: the file it was read from, the reading asked for (none: the file's y unit decided)
    // and what was read (light.quantity: photons or power, as read).
    struct Source {
        std::string path;
        std::optional<SourceQuantity> quantity;
        LightSource light;
    };

    // Reads the file at `path` (ReadLightSource with the import's default options: x in the first column,
    // y in the second, the file's own x unit) and keeps it in place of the source before: as `quantity`
    // when given; else as the file's y unit says (a photon or a power unit), and as `unstated` when it says
    // neither. The file is read from disk once. Throws as ReadLightSourceFile does (IoError, ImportError,
    // OutOfMemoryError), and FolderNotFileError for a folder, keeping the source before.
    //   "nm\tW/m2/nm\n...", nothing, PhotonFlux -> light.quantity Power, quantity nothing
    //   "nm\tcounts\n...", nothing, Power -> light.quantity Power, quantity Power
    //   "nm\tW/m2/nm\n...", PhotonFlux -> light.quantity PhotonFlux, with a note that the file says power
    void Choose(const std::string& path, std::optional<SourceQuantity> quantity,
                SourceQuantity unstated = SourceQuantity::PhotonFlux);

    // Reads the kept source's file again as `quantity` (the file may have changed meanwhile); nothing
    // without a source. Throws as Choose, keeping the source as it was.
    void ReadAgainAs(SourceQuantity quantity);

    // Lets the source go: no figures until another is chosen.
    void Clear();

    const std::optional<Source>& Kept() const { return source; }

    // Weighs `table` by the kept source (WeighBySource) when `lastOpen` says the open that filled it
    // completed; otherwise, or when the weighting fails, there are no figures and the reason is kept in
    // English. `table` is read only here. Never throws.
    void Recompute(const SpectrumData& table, const OpenOutcome& lastOpen);

    // The figures of the last Recompute: none without a source, before any complete open, after a failed
    // one, and when the weighting failed.
    const std::optional<WeightedFigures>& Figures() const { return figures; }

    // The panel's text, figures to 6 significant digits (ShownFigure with `mark`), the outside warning's
    // too; the copy and the batch keep all 15:
    //   no source -> lines {"No light source: choose one with \"Light source...\" to weigh the table by
    //     its photons."}
    //   a source, figures -> sourceFields {{"light source", "led.txt, photon flux"} (as read), {"overlap",
    //     "400 – 500 nm"}, {"outside the table's range", "0.5 %"}}, figureFields {{"absorbed before",
    //     "83.4476 %"}, {"pigment at saturation", "25 %"}, {"solution at saturation", "60 %"}, {"effect",
    //     "0.954234"}}, lines: OutsideWarning when above 1 %, then "source notes: " and the notes joined by
    //     "; ", among them the one that says how the source was read (photons or power, and why)
    //   a source, no figures -> sourceFields {{"light source", ...}}, lines {the reason, the notes}, such as
    //     "No figures: the last open of run.txt did not complete at row 12: not a number."
    SourcePanelText PanelText(char mark) const;

    // What "Copy figures" copies: WeightedFiguresHeader(), LF, WeightedFiguresLine of the spectrum file's
    // path as the open command held it, LF. "" without figures.
    std::string CopyText(char mark) const;

  private:
    std::optional<Source> source;
    std::optional<WeightedFigures> figures;
    TableDoubts doubts;      // of the table the figures were weighed from
    std::string figuresFile; // the spectrum file the figures belong to
    std::string problem;     // why there are no figures, when there is a source
};

// A figure as the panel shows it: rounded to 6 significant digits, then written as the results table writes
// numbers (NumberToText with `mark`), so without trailing zeros; a value that is not finite as it is there.
//   (83.4476245737, '.') -> "83.4476"   (0.946914625886048, ',') -> "0,946915"   (99.99996, '.') -> "100"
//   (0.0000123456789, '.') -> "1.23457E-5"   (305, '.') -> "305"
std::string ShownFigure(Real value, char mark);
// The value ShownFigure writes, as a number.   83.4476245737 -> 83.4476
Real ShownValue(Real value);

// The source's flux scaled so that its highest value is 1, at its wavelengths, both as doubles for a
// chart: nm {400, 500}, flux {2, 8} -> nm {400, 500}, level {0.25, 1}. Empty spans give empty vectors.
void RelativeFlux(const LightSource& source, std::vector<double>& nm, std::vector<double>& level);
