// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FigureChecks.h"

#include "analysis/NumberText.h"

#include <algorithm>
#include <cmath>

bool AbsorbanceFalls(Real a0, Real at) {
    return a0 - at > std::max(FallNoiseAbsorbance, FallNoiseShare * std::fabs(a0));
}

TableDoubts DoubtsOf(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at, Real from,
                     Real to) {
    TableDoubts doubts;
    const std::size_t n = std::min({nm.size(), a0.size(), at.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (!(nm[i] >= from && nm[i] <= to)) {
            continue;
        }
        if (AbsorbanceFalls(a0[i], at[i])) {
            doubts.fallingFrom = doubts.falling == 0 ? nm[i] : std::min(doubts.fallingFrom, nm[i]);
            doubts.fallingTo = doubts.falling == 0 ? nm[i] : std::max(doubts.fallingTo, nm[i]);
            ++doubts.falling;
        }
        for (const Real a : {a0[i], at[i]}) {
            if (a < 0 && a >= -NoisyZeroDepth) {
                doubts.deepest = doubts.noisyZeros == 0 ? a : std::min(doubts.deepest, a);
                ++doubts.noisyZeros;
            }
        }
    }
    return doubts;
}

std::string FigureWarning(const WeightedFigures& figures, const TableDoubts& doubts, char mark) {
    std::string said;
    const auto say = [&](const std::string& part) { said += (said.empty() ? "" : "; ") + part; };
    if (doubts.falling != 0) {
        const std::string where = doubts.fallingFrom == doubts.fallingTo
                                      ? "at " + NumberToText(doubts.fallingFrom, mark) + " nm"
                                      : NumberToText(doubts.fallingFrom, mark) + " to " +
                                            NumberToText(doubts.fallingTo, mark) + " nm";
        say("At below A0 at " + std::to_string(doubts.falling) +
            (doubts.falling == 1 ? " point (" : " points (") + where + ")");
    }
    if (figures.pigmentAtSaturation > figures.solutionAtSaturation * (1 + ShareTolerance)) {
        say("the pigment's share at saturation, " + NumberToText(figures.pigmentAtSaturation, mark) +
            " %, exceeds the whole solution's, " + NumberToText(figures.solutionAtSaturation, mark) + " %");
    }
    if (figures.effect > 1 + ShareTolerance) {
        say("the effect, " + NumberToText(figures.effect, mark) + ", exceeds 1");
    }
    if (said.empty()) {
        return said;
    }
    return said +
           ": the spectra may be in the wrong order, the pigment may bleach (be used up), or it is noise";
}

std::string NoisyZeroNote(const TableDoubts& doubts, char mark) {
    if (doubts.noisyZeros == 0) {
        return {};
    }
    return std::to_string(doubts.noisyZeros) +
           (doubts.noisyZeros == 1 ? " absorbance slightly below 0 ("
                                   : " absorbances slightly below 0 (down to ") +
           NumberToText(doubts.deepest, mark) +
           (doubts.noisyZeros == 1 ? ") computed as it is" : ") computed as they are") +
           ", as a clear sample's noise";
}
