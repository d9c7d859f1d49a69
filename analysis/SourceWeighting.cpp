// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SourceWeighting.h"

#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/PointOrder.h"
#include "analysis/ResultRow.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::string Range(Real from, Real to) {
    return NumberToText(from, '.') + " to " + NumberToText(to, '.') + " nm";
}

// The table's rows in increasing wavelength, one row per wavelength; the spans are not copied.
class SortedRows {
  public:
    SortedRows(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at)
        : nm(nm), a0(a0), at(at), order(PointOrder::ByX(nm)) {
        order.DropRepeatedX(nm, [&](std::size_t first, std::size_t row) {
            if (a0[first] != a0[row] || at[first] != at[row]) {
                throw WeightingError("the table gives " + NumberToText(nm[row], '.') +
                                     " nm twice with other absorbances, in rows " +
                                     std::to_string(std::min(first, row) + 1) + " and " +
                                     std::to_string(std::max(first, row) + 1));
            }
        });
    }

    std::size_t Count() const { return order.Count(); }
    Real Nm(std::size_t k) const { return nm[order[k]]; }
    Real A0(std::size_t k) const { return a0[order[k]]; }
    Real At(std::size_t k) const { return at[order[k]]; }

  private:
    std::span<const Real> nm;
    std::span<const Real> a0;
    std::span<const Real> at;
    PointOrder order;
};

// y at x, linear between (x0, y0) and (x1, y1), x0 <= x <= x1, x0 < x1.
Real Between(Real x0, Real y0, Real x1, Real y1, Real x) {
    return y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
}

// The source's value at x inside its range; `j` is the first of its points at or after x.
Real FluxAt(const SourceSpectrum& source, std::size_t j, Real x) {
    if (source.nm[j] == x) {
        return source.flux[j];
    }
    return Between(source.nm[j - 1], source.flux[j - 1], source.nm[j], source.flux[j], x);
}

// Twice the trapezoid rule's integral of the source over [from, to] on its own points (the halves cancel
// in every share taken of it).
Real SourceIntegral(const SourceSpectrum& source, Real from, Real to) {
    Real sum = 0;
    const std::size_t m = source.nm.size();
    for (std::size_t k = 1; k < m; ++k) {
        Real x0 = source.nm[k - 1];
        Real x1 = source.nm[k];
        if (x1 <= from || x0 >= to) {
            continue;
        }
        Real y0 = source.flux[k - 1];
        Real y1 = source.flux[k];
        if (x0 < from) {
            y0 = Between(x0, y0, x1, y1, from);
            x0 = from;
        }
        if (x1 > to) {
            y1 = Between(source.nm[k - 1], source.flux[k - 1], x1, y1, to);
            x1 = to;
        }
        sum += (x1 - x0) * (y0 + y1);
    }
    return sum;
}

// Twice the trapezoid integrals of q and of q times columns 7, 8 and 6 over part of the range.
struct Sums {
    Real q = 0;
    std::array<Real, 3> qf{};

    void Add(const Sums& part) {
        q += part.q;
        for (std::size_t k = 0; k < qf.size(); ++k) {
            qf[k] += part.qf[k];
        }
    }
};

// The sums over [a, b], a and b points of the union inside the overlap of the table and the source; `i` is
// the first row at or after a.
Sums Integrate(const SortedRows& rows, const SourceSpectrum& source, Real a, Real b, std::size_t i) {
    const std::size_t n = rows.Count();
    const std::size_t m = source.nm.size();
    std::size_t j =
        static_cast<std::size_t>(std::lower_bound(source.nm.begin(), source.nm.end(), a) - source.nm.begin());
    Sums sums;
    Real previousX = 0;
    Real previousQ = 0;
    std::array<Real, 3> previousQf{};
    bool atStart = true;
    // The next row's and the next source point's wavelengths, each +infinity once past b.
    constexpr Real Past = std::numeric_limits<Real>::infinity();
    const auto rowX = [&]() -> Real {
        if (i < n && rows.Nm(i) <= b) {
            return rows.Nm(i);
        }
        return Past;
    };
    const auto sourceX = [&]() -> Real {
        if (j < m && source.nm[j] <= b) {
            return source.nm[j];
        }
        return Past;
    };
    Real nextRow = rowX();
    Real nextSource = sourceX();
    while (nextRow != Past || nextSource != Past) {
        const Real x = std::min(nextRow, nextSource);
        const bool atRow = nextRow == x;
        const Real q = FluxAt(source, j, x);
        std::array<Real, 3> qf{};
        // Where the source gives nothing, the table's values would be multiplied by 0: they are not made.
        if (q > 0) {
            const ResultRow::Shares shares =
                atRow ? ResultRow::AbsorbedShares(rows.A0(i), rows.At(i))
                      : ResultRow::AbsorbedShares(
                            Between(rows.Nm(i - 1), rows.A0(i - 1), rows.Nm(i), rows.A0(i), x),
                            Between(rows.Nm(i - 1), rows.At(i - 1), rows.Nm(i), rows.At(i), x));
            qf = {q * shares.absorbedBefore, q * shares.pigmentAtSaturation, q * shares.solutionAtSaturation};
        }
        if (!atStart) {
            const Real dx = x - previousX;
            sums.q += dx * (previousQ + q);
            for (std::size_t k = 0; k < qf.size(); ++k) {
                sums.qf[k] += dx * (previousQf[k] + qf[k]);
            }
        }
        atStart = false;
        previousX = x;
        previousQ = q;
        previousQf = qf;
        if (atRow) {
            ++i;
            nextRow = rowX();
        }
        if (nextSource == x) {
            ++j;
            nextSource = sourceX();
        }
    }
    return sums;
}

} // namespace

WeightedFigures WeighBySource(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at,
                              const SourceSpectrum& source) {
    const SortedRows rows(nm, a0, at);
    const std::size_t n = rows.Count();
    const std::size_t m = source.nm.size();
    if (n == 0 || m == 0) {
        throw WeightingError(n == 0 ? "the table has no rows" : "the source has no points");
    }
    const Real tableFirst = rows.Nm(0);
    const Real tableLast = rows.Nm(n - 1);
    const Real sourceFirst = source.nm[0];
    const Real sourceLast = source.nm[m - 1];
    WeightedFigures figures;
    figures.fromNm = std::max(tableFirst, sourceFirst);
    figures.toNm = std::min(tableLast, sourceLast);
    const Real from = figures.fromNm;
    const Real to = figures.toNm;
    if (!(from < to)) {
        throw WeightingError("the source's range, " + Range(sourceFirst, sourceLast) +
                             ", does not overlap the table's, " + Range(tableFirst, tableLast));
    }

    // The first and the last row inside [from, to]. The rows are handed out in chunks; each chunk
    // integrates from its first row (the first chunk from `from`) to the next chunk's first row (the last
    // chunk to `to`). The chunks are fixed by the rows alone, so the sums do not depend on the threads.
    std::size_t first = 0;
    while (rows.Nm(first) < from) {
        ++first;
    }
    std::size_t end = first;
    while (end < n && rows.Nm(end) <= to) {
        ++end;
    }
    // No row inside: one chunk from `from` to `to`, between two rows.
    end = std::max(end, first + 1);
    Sums total;
    RunRowChunksInOrder<Sums>(
        static_cast<std::int32_t>(first), static_cast<std::int32_t>(end),
        [&](std::int32_t chunkFirst, std::int32_t chunkStop) {
            const auto i = static_cast<std::size_t>(chunkFirst);
            const auto stop = static_cast<std::size_t>(chunkStop);
            return Integrate(rows, source, i == first ? from : rows.Nm(i), stop == end ? to : rows.Nm(stop),
                             i);
        },
        [&](Sums&& sums, std::int32_t, std::int32_t) { total.Add(sums); });
    const Real sumQ = total.q;
    const std::array<Real, 3>& sums = total.qf;
    if (!(sumQ > 0)) {
        throw WeightingError("the source has no value above 0 inside the table's range, " +
                             Range(tableFirst, tableLast) + " (the source spans " +
                             Range(sourceFirst, sourceLast) + ")");
    }
    figures.absorbedBefore = CheckedDiv(sums[0], sumQ);
    figures.pigmentAtSaturation = CheckedDiv(sums[1], sumQ);
    figures.solutionAtSaturation = CheckedDiv(sums[2], sumQ);
    figures.effect = figures.absorbedBefore == 0
                         ? Real(0)
                         : CheckedDiv(figures.pigmentAtSaturation, figures.absorbedBefore);
    const Real whole = SourceIntegral(source, sourceFirst, sourceLast);
    const Real inside = SourceIntegral(source, from, to);
    figures.outsidePercent = whole > inside ? CheckedMul(CheckedDiv(whole - inside, whole), 100) : Real(0);
    return figures;
}

WeightedFigures WeighBySource(const SpectrumData& table, const SourceSpectrum& source) {
    const auto rows = [&](const std::vector<Real>& column) {
        return std::span<const Real>(column).subspan(1, static_cast<std::size_t>(table.LineCount));
    };
    return WeighBySource(rows(table.WavelengthData), rows(table.AbsIniData), rows(table.AbsSatData), source);
}

std::span<const std::string_view> WeightedFigureNames() {
    static constexpr std::string_view names[] = {"file",
                                                 "from_nm",
                                                 "to_nm",
                                                 "absorbed_before_%",
                                                 "pigment_at_saturation_%",
                                                 "solution_at_saturation_%",
                                                 "effect",
                                                 "outside_%"};
    return names;
}

std::string WeightedFiguresHeader() {
    std::string header;
    for (const std::string_view name : WeightedFigureNames()) {
        if (!header.empty()) {
            header += '\t';
        }
        header += name;
    }
    return header;
}

std::string WeightedFiguresLine(std::string_view file, const WeightedFigures& figures, char mark) {
    std::string line(file);
    for (const Real value :
         {figures.fromNm, figures.toNm, figures.absorbedBefore, figures.pigmentAtSaturation,
          figures.solutionAtSaturation, figures.effect, figures.outsidePercent}) {
        line += '\t';
        line += NumberToText(value, mark);
    }
    return line;
}

std::string OutsideWarning(const WeightedFigures& figures, char mark) {
    if (!(figures.outsidePercent > OutsideWarningPercent)) {
        return {};
    }
    return NumberToText(figures.outsidePercent, mark) +
           " % of the source's photons fall outside the table's range: the figures count only those from " +
           NumberToText(figures.fromNm, mark) + " to " + NumberToText(figures.toNm, mark) + " nm";
}
