// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SourceWeighting.h"

#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/Photometry.h"
#include "analysis/PointOrder.h"
#include "analysis/RealBits.h"
#include "analysis/ResultRow.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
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

// Where x lies between x0 and x1, x0 <= x <= x1, x0 < x1: 0 at x0, 1 at x1.
Real FractionAt(Real x0, Real x1, Real x) {
    return (x - x0) / (x1 - x0);
}

// y at `fraction` of the way from y0 to y1.
Real BetweenBy(Real y0, Real y1, Real fraction) {
    return y0 + (y1 - y0) * fraction;
}

// y at x, linear between (x0, y0) and (x1, y1), x0 <= x <= x1, x0 < x1.
Real Between(Real x0, Real y0, Real x1, Real y1, Real x) {
    return BetweenBy(y0, y1, FractionAt(x0, x1, x));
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

// The sums built point by point, in increasing wavelength.
class Trapezoid {
  public:
    void Add(Real x, Real q, const std::array<Real, 3>& qf) {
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
    }
    const Sums& Total() const { return sums; }

  private:
    Sums sums;
    Real previousX = 0;
    Real previousQ = 0;
    std::array<Real, 3> previousQf{};
    bool atStart = true;
};

// Hands each point of the union in [a, b] to onPoint(x, q, i, atRow), in increasing wavelength: a and b
// points of the union inside the overlap of the table and the source, `i` the first row at or after a. At
// each point, q is the source's value and i the first row at or after x (x is that row's when atRow).
template <class Rows, class OnPoint>
void WalkUnion(const Rows& rows, const SourceSpectrum& source, Real a, Real b, std::size_t i,
               OnPoint onPoint) {
    const std::size_t n = rows.Count();
    const std::size_t m = source.nm.size();
    std::size_t j =
        static_cast<std::size_t>(std::lower_bound(source.nm.begin(), source.nm.end(), a) - source.nm.begin());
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
        onPoint(x, FluxAt(source, j, x), i, atRow);
        if (atRow) {
            ++i;
            nextRow = rowX();
        }
        if (nextSource == x) {
            ++j;
            nextSource = sourceX();
        }
    }
}

// Runs `compute` for the point at `nm`; an arithmetic fault comes out as PointFigureError naming it.
template <class Compute> auto AtPoint(Real nm, Compute compute) -> decltype(compute()) {
    try {
        return compute();
    } catch (const PointFigureError&) {
        throw;
    } catch (const AppError& error) {
        throw PointFigureError(nm, error);
    }
}

// The sums over [a, b], as WalkUnion walks it.
Sums Integrate(const SortedRows& rows, const SourceSpectrum& source, Real a, Real b, std::size_t i) {
    Trapezoid sums;
    WalkUnion(rows, source, a, b, i, [&](Real x, Real q, std::size_t row, bool atRow) {
        std::array<Real, 3> qf{};
        // Where the source gives nothing, the table's values would be multiplied by 0: they are not made.
        if (q > 0) {
            const ResultRow::Shares shares = AtPoint(x, [&] {
                return atRow
                           ? ResultRow::AbsorbedShares(rows.A0(row), rows.At(row))
                           : ResultRow::AbsorbedShares(
                                 Between(rows.Nm(row - 1), rows.A0(row - 1), rows.Nm(row), rows.A0(row), x),
                                 Between(rows.Nm(row - 1), rows.At(row - 1), rows.Nm(row), rows.At(row), x));
            });
            qf = {q * shares.absorbedBefore, q * shares.pigmentAtSaturation, q * shares.solutionAtSaturation};
        }
        sums.Add(x, q, qf);
    });
    return sums.Total();
}

// The overlap of the table's rows (n of them, increasing, nm(k) the k-th) and the source's points, with
// the first and the end of the rows inside it; throws WeightingError when there is none.
struct Overlap {
    Real from = 0;
    Real to = 0;
    std::size_t first = 0;
    std::size_t end = 0;
};

template <class Rows> Overlap OverlapOf(const Rows& rows, const SourceSpectrum& source) {
    const std::size_t n = rows.Count();
    const std::size_t m = source.nm.size();
    if (n == 0 || m == 0) {
        throw WeightingError(n == 0 ? "the table has no rows" : "the source has no points");
    }
    const Real tableFirst = rows.Nm(0);
    const Real tableLast = rows.Nm(n - 1);
    Overlap overlap;
    overlap.from = std::max(tableFirst, source.nm[0]);
    overlap.to = std::min(tableLast, source.nm[m - 1]);
    if (!(overlap.from < overlap.to)) {
        throw WeightingError("the source's range, " + Range(source.nm[0], source.nm[m - 1]) +
                             ", does not overlap the table's, " + Range(tableFirst, tableLast));
    }
    // The first and the last row inside [from, to]. The rows are handed out in chunks; each chunk
    // integrates from its first row (the first chunk from `from`) to the next chunk's first row (the last
    // chunk to `to`). The chunks are fixed by the rows alone, so the sums do not depend on the threads.
    while (rows.Nm(overlap.first) < overlap.from) {
        ++overlap.first;
    }
    overlap.end = overlap.first;
    while (overlap.end < n && rows.Nm(overlap.end) <= overlap.to) {
        ++overlap.end;
    }
    // No row inside: one chunk from `from` to `to`, between two rows.
    overlap.end = std::max(overlap.end, overlap.first + 1);
    return overlap;
}

// The share of the source outside [from, to], percent, both integrals on its own points.
Real OutsidePercent(const SourceSpectrum& source, Real from, Real to) {
    const Real whole = SourceIntegral(source, source.nm.front(), source.nm.back());
    const Real inside = SourceIntegral(source, from, to);
    return whole > inside ? CheckedMul(CheckedDiv(whole - inside, whole), 100) : Real(0);
}

// The figures from the sums, with the share of the source outside [from, to].
WeightedFigures FiguresOf(const Sums& total, Real from, Real to, Real tableFirst, Real tableLast,
                          const SourceSpectrum& source, Real outsidePercent) {
    const Real sourceFirst = source.nm.front();
    const Real sourceLast = source.nm.back();
    const Real sumQ = total.q;
    const std::array<Real, 3>& sums = total.qf;
    if (!(sumQ > 0)) {
        throw WeightingError("the source has no value above 0 inside the table's range, " +
                             Range(tableFirst, tableLast) + " (the source spans " +
                             Range(sourceFirst, sourceLast) + ")");
    }
    WeightedFigures figures;
    figures.fromNm = from;
    figures.toNm = to;
    figures.absorbedBefore = CheckedDiv(sums[0], sumQ);
    figures.pigmentAtSaturation = CheckedDiv(sums[1], sumQ);
    figures.solutionAtSaturation = CheckedDiv(sums[2], sumQ);
    figures.effect = figures.absorbedBefore == 0
                         ? Real(0)
                         : CheckedDiv(figures.pigmentAtSaturation, figures.absorbedBefore);
    figures.outsidePercent = outsidePercent;
    return figures;
}

// The chunks of rows first .. end - 1, as RunRowChunksInOrder hands them out: each chunk's first row and
// the row after its last.
std::vector<std::pair<std::size_t, std::size_t>> RowChunks(std::size_t first, std::size_t end) {
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    for (std::size_t i = first; i < end; i += ChunkRows) {
        chunks.emplace_back(i, std::min<std::size_t>(end, i + ChunkRows));
    }
    return chunks;
}

// Rows of strictly increasing wavelengths, for the walk of the union.
struct IncreasingRows {
    std::span<const Real> nm;
    std::size_t Count() const { return nm.size(); }
    Real Nm(std::size_t k) const { return nm[k]; }
};

} // namespace

PointFigureError::PointFigureError(Real nm, const AppError& error)
    : nm(nm), message(error.Message()), meaning(NumberToText(nm, '.') + " nm: " + error.Meaning()),
      problem(error.Meaning()) {}

WeightedFigures WeighBySource(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at,
                              const SourceSpectrum& source) {
    const SortedRows rows(nm, a0, at);
    const Overlap overlap = OverlapOf(rows, source);
    Sums total;
    RunRowChunksInOrder<Sums>(
        static_cast<std::int32_t>(overlap.first), static_cast<std::int32_t>(overlap.end),
        [&](std::int32_t chunkFirst, std::int32_t chunkStop) {
            const auto i = static_cast<std::size_t>(chunkFirst);
            const auto stop = static_cast<std::size_t>(chunkStop);
            return Integrate(rows, source, i == overlap.first ? overlap.from : rows.Nm(i),
                             stop == overlap.end ? overlap.to : rows.Nm(stop), i);
        },
        [&](Sums&& sums, std::int32_t, std::int32_t) { total.Add(sums); });
    return FiguresOf(total, overlap.from, overlap.to, rows.Nm(0), rows.Nm(rows.Count() - 1), source,
                     OutsidePercent(source, overlap.from, overlap.to));
}

SharedWeighting::SharedWeighting(std::span<const Real> nm, std::span<const Real> a0,
                                 const SourceSpectrum& source)
    : nm(nm), a0(a0), source(source) {
    for (std::size_t k = 1; k < nm.size(); ++k) {
        if (!(nm[k - 1] < nm[k])) {
            throw std::invalid_argument("SharedWeighting takes strictly increasing wavelengths");
        }
    }
    const IncreasingRows rows{this->nm};
    const Overlap overlap = OverlapOf(rows, source);
    from = overlap.from;
    to = overlap.to;
    for (const auto& [i, stop] : RowChunks(overlap.first, overlap.end)) {
        const Real a = i == overlap.first ? overlap.from : nm[i];
        const Real b = stop == overlap.end ? overlap.to : nm[stop];
        std::vector<Point>& points = chunks.emplace_back();
        // The union holds the chunk's rows and the source's points between its ends, at most.
        const auto sourceFirst = std::lower_bound(source.nm.begin(), source.nm.end(), a);
        const auto sourceEnd = std::upper_bound(sourceFirst, source.nm.end(), b);
        points.reserve(stop - i + 1 + static_cast<std::size_t>(sourceEnd - sourceFirst));
        WalkUnion(rows, source, a, b, i, [&](Real x, Real q, std::size_t row, bool atRow) {
            Point point{x, q, 0, 0, 0, static_cast<std::uint32_t>(row), atRow};
            if (q > 0) {
                point.fraction = atRow ? Real(0) : FractionAt(nm[row - 1], nm[row], x);
                point.a0 = atRow ? a0[row] : BetweenBy(a0[row - 1], a0[row], point.fraction);
                point.qBefore =
                    AtPoint(x, [&] { return q * PercentAbsorbedFrom(TransmittedFraction(point.a0)); });
            }
            points.push_back(point);
        });
    }
    // The figures of A0 alone throw here what they would throw for every table.
    outsidePercent = OutsidePercent(source, from, to);
    Weigh(a0);
}

bool SharedWeighting::Fits(std::span<const Real> tableNm, std::span<const Real> tableA0) const {
    // Bit for bit, 0 and -0 apart.
    const auto same = [](std::span<const Real> a, std::span<const Real> b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t k = 0; k < a.size(); ++k) {
            const RealBits x = BitsOf(a[k]);
            const RealBits y = BitsOf(b[k]);
            if (x.significand != y.significand || x.signExponent != y.signExponent) {
                return false;
            }
        }
        return true;
    };
    return same(tableNm, nm) && same(tableA0, a0);
}

WeightedFigures SharedWeighting::Weigh(std::span<const Real> at) const {
    Sums total;
    for (const std::vector<Point>& points : chunks) {
        Trapezoid sums;
        for (const Point& point : points) {
            std::array<Real, 3> qf{};
            if (point.q > 0) {
                const Real pointAt =
                    point.atRow ? at[point.row] : BetweenBy(at[point.row - 1], at[point.row], point.fraction);
                const ResultRow::Shares shares =
                    AtPoint(point.x, [&] { return ResultRow::SharesAtSaturation(point.a0, pointAt); });
                qf = {point.qBefore, point.q * shares.pigmentAtSaturation,
                      point.q * shares.solutionAtSaturation};
            }
            sums.Add(point.x, point.q, qf);
        }
        total.Add(sums.Total());
    }
    return FiguresOf(total, from, to, nm.front(), nm.back(), source, outsidePercent);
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
