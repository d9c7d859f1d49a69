// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum file an import writes: its lines, in order, whole or in pieces.
#include "import/SpectrumFileText.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "analysis/SpectrumNumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(SpectrumFileText, RowsBecomeTabSeparatedLinesEndedByCrLf) {
    SetupArithmetic();
    EXPECT_EQ(SpectrumFileText({}), "");
    EXPECT_EQ(SpectrumFileText({{400, 0.5, 1.25}, {401, 0.25, 1}, {401.5L, -0.0L, 1e-7L}}),
              "400\t0.5\t1.25\r\n401\t0.25\t1\r\n401.5\t-0\t1E-7\r\n");

    // More rows than one chunk of work: the lines stay in row order.
    std::vector<CombinedRow> rows;
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
        const Real nm = 200 + static_cast<Real>(i) / 7;
        rows.push_back({nm, nm / 1000, Real{1} / (i + 1)});
        expected += SpectrumNumberText(nm) + "\t" + SpectrumNumberText(nm / 1000) + "\t" +
                    SpectrumNumberText(Real{1} / (i + 1)) + "\r\n";
    }
    EXPECT_EQ(SpectrumFileText(rows), expected);

    rows[30000].absAfter = std::numeric_limits<Real>::quiet_NaN();
    EXPECT_THROW(SpectrumFileText(rows), InvalidOperationError);
}

// The pieces a writer gets: the file's bytes in order, in more than one piece for many rows, the same
// for any thread count; a writer's failure stops the rest.
TEST(SpectrumFileText, PiecesMakeTheFileInOrder) {
    SetupArithmetic();
    std::vector<CombinedRow> rows;
    for (int i = 0; i < 40000; ++i) {
        const Real nm = 300 + static_cast<Real>(i) / 3;
        rows.push_back({nm, Real{1} / (i + 7), nm / 700});
    }
    const std::string whole = SpectrumFileText(rows);
    std::vector<std::vector<std::string>> piecesByThreads;
    for (const unsigned threads : {1U, 3U}) {
        SCOPED_TRACE(threads);
        const unsigned chosen = SetChunkThreads(threads);
        std::vector<std::string> pieces;
        WriteSpectrumFileText(rows, [&](std::string_view piece) { pieces.emplace_back(piece); });
        SetChunkThreads(chosen);
        EXPECT_GT(pieces.size(), 1U);
        std::string joined;
        for (const std::string& piece : pieces) {
            joined += piece;
        }
        EXPECT_EQ(joined, whole);
        piecesByThreads.push_back(pieces);
    }
    EXPECT_EQ(piecesByThreads[0], piecesByThreads[1]);

    int handed = 0;
    EXPECT_THROW(WriteSpectrumFileText(rows,
                                       [&](std::string_view) {
                                           if (++handed == 2) {
                                               throw IoError(5);
                                           }
                                       }),
                 IoError);
    EXPECT_EQ(handed, 2);
}

} // namespace
