// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/GridLayouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace importtest;

namespace {

struct Expected {
    GridKind kind;
    std::string description;
    std::uint32_t firstLine;
    std::uint32_t lastLine;
};

void ExpectGrids(const std::vector<GridLayout>& grids, const std::vector<Expected>& expected) {
    ASSERT_EQ(grids.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grids[i].kind, expected[i].kind);
        EXPECT_EQ(grids[i].description, expected[i].description);
        EXPECT_EQ(grids[i].firstLine, expected[i].firstLine);
        EXPECT_EQ(grids[i].lastLine, expected[i].lastLine);
    }
}

const char* const Plate96 = "a plate reader's grid of wells (rows A to H, columns 1 to 12), not a spectrum";

} // namespace

TEST(GridLayouts, Fixtures) {
    const struct {
        const char* file;
        std::vector<Expected> grids;
    } cases[] = {
        // Settings above, a delimiter after the header, CR LF; a grid for each wavelength read.
        {"grid_96_wells_two_reads.csv",
         {{GridKind::PlateWells, Plate96, 8, 16}, {GridKind::PlateWells, Plate96, 20, 28}}},
        {"grid_384_wells.txt",
         {{GridKind::PlateWells,
           "a plate reader's grid of wells (rows A to P, columns 1 to 24), not a spectrum", 3, 19}}},
        // Empty cells where the emission lies below the excitation, and no fields for them at a line's end.
        {"grid_excitation_emission.csv",
         {{GridKind::ExcitationEmission,
           "an excitation-emission matrix (wavelengths down column 1 and across line 1), not a spectrum", 1,
           18}}},
        // The spectrum on lines 8 to 11 lies outside the grid of results below it; a remark ends each row.
        {"grid_spectrum_then_results.txt",
         {{GridKind::PlateWells,
           "a plate reader's grid of wells (rows A to B, columns 1 to 3), not a spectrum", 14, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectGrids(FindGridLayouts(Fixture(c.file)), c.grids);
    }
}

TEST(GridLayouts, Variants) {
    const std::string plate = "a plate reader's grid of wells (rows A to C, columns 1 to 3), not a spectrum";
    const std::string matrix =
        "an excitation-emission matrix (wavelengths down column 1 and across line 1), not a spectrum";
    const struct {
        std::string text;
        std::vector<Expected> grids;
    } cases[] = {
        // A label above the row letters; none, with blanks between fields; decimal comma; lower case.
        {"Well;1;2;3\nA;0,1;0,2;0,3\nB;0,1;0,2;0,3\nC;0,1;-;0,3\n", {{GridKind::PlateWells, plate, 1, 4}}},
        {"   1   2   3\nA 0.1 0.2 0.3\nB 0.1 0.2 0.3\nc 0.1 0.2 0.3\n",
         {{GridKind::PlateWells, plate, 1, 4}}},
        // The grid ends at the first line that is not its next row.
        {",1,2,3\nA,0.1,0.2,0.3\nB,0.1,0.2,0.3\nC,0.1,0.2,0.3\nE,0.1,0.2,0.3\n",
         {{GridKind::PlateWells, plate, 1, 4}}},
        {",1,2,3\nA,0.1,0.2,0.3\nB,0.1,0.2,0.3\nC,0.1,0.2,0.3\n\nD,0.1,0.2,0.3\n",
         {{GridKind::PlateWells, plate, 1, 4}}},
        // Rows beyond Z.
        {[] {
             std::string text = ",1,2,3\n";
             for (std::size_t row = 0; row < 32; ++row) {
                 text += (row < 26 ? std::string(1, char('A' + row))
                                   : "A" + std::string(1, char('A' + row - 26))) +
                         ",1,2,3\n";
             }
             return text;
         }(),
         {{GridKind::PlateWells,
           "a plate reader's grid of wells (rows A to AF, columns 1 to 3), not a spectrum", 1, 33}}},
        // Excitation-emission matrices: the corner names the axes, or there is none; decreasing axes.
        {"Ex/Em (nm),250,255,260\n300,1,2,3\n301,1,2,3\n302,1,2,3\n",
         {{GridKind::ExcitationEmission, matrix, 1, 4}}},
        {"EX\\EM\t250\t255\t260\n300\t1\t2\t3\n301\t1\t2\t3\n302\t1\t2\t3\n",
         {{GridKind::ExcitationEmission, matrix, 1, 4}}},
        {"250 252.5 255\n400 1 2 3\n398 1 2 3\n396 1 2 3\n", {{GridKind::ExcitationEmission, matrix, 1, 4}}},
        // Remarks after a plate row's cells; empty fields at the end of a matrix's rows.
        {",1,2,3\nA,0.1,0.2,0.3,Mean,0.2,Max,0.3\nB,0.1,0.2,0.3,Mean,0.2,Max,0.3\nC,0.1,0.2,0.3\n",
         {{GridKind::PlateWells, plate, 1, 4}}},
        {",250,260,270\n300,1,2,3,,\n310,1,2,3,,,\n320,1,2,3,\n",
         {{GridKind::ExcitationEmission, matrix, 1, 4}}},
        // A detector array's emission axis, its steps changing slowly.
        {"Wavelength,260,250,240\n249.71,1,2,3\n251.35,1,2,3\n252.98,1,2,3\n254.6,1,2,3\n",
         {{GridKind::ExcitationEmission, matrix, 1, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectGrids(FindGridLayouts(c.text), c.grids);
    }
}

TEST(GridLayouts, NotGrids) {
    const char* cases[] = {
        // Spectra in rows labelled by times; y columns titled by times; titles too far apart for
        // excitation wavelengths; spectra in rows labelled by samples; a spectrum in columns.
        "Time (s),200,201,202\n0,0.1,0.2,0.3\n30,0.1,0.2,0.3\n60,0.1,0.2,0.3\n",
        "Wavelength (nm),30,60,90\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n402,0.1,0.2,0.3\n",
        ",300,600,900\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n402,0.1,0.2,0.3\n",
        "Temperature (K),290,300,310\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n402,0.1,0.2,0.3\n",
        "Sample,220,221,222\nDNA,0.1,0.2,0.3\nRNA,0.1,0.2,0.3\n",
        "nm,Abs\n400,0.5\n401,0.6\n402,0.7\n",
        // Plates: columns not from 1 or not in order; too few; rows not from A; one row; a layout of names.
        ",2,3,4\nA,0.1,0.2,0.3\nB,0.1,0.2,0.3\n",
        ",1,3,2\nA,0.1,0.2,0.3\nB,0.1,0.2,0.3\n",
        ",1,2\nA,0.1,0.2\nB,0.1,0.2\n",
        ",1,2,3\nB,0.1,0.2,0.3\nC,0.1,0.2,0.3\n",
        ",1,2,3\nA,0.1,0.2,0.3\n\nB,0.1,0.2,0.3\n",
        ",1,2,3\nA,Blank,Std 1,Std 2\nB,Blank,Std 1,Std 2\n",
        ",1,2,3\nA,,,\nB,,,\n",
        // Matrices: two rows; the rows' axis irregular; a row of more cells than the header's
        // wavelengths, or of no number; a line of the header's length where the header has no corner.
        ",250,260,270\n300,1,2,3\n310,1,2,3\n",
        ",250,260,270\n300,1,2,3\n310,1,2,3\n350,1,2,3\n",
        ",250,260,270\n300,1,2,3,4\n310,1,2,3,4\n320,1,2,3,4\n",
        ",250,260,270\n300,1,2,3,,4\n310,1,2,3,,4\n320,1,2,3,,4\n",
        ",250,260,270\n300,-,-,-\n310,-,-,-\n320,-,-,-\n",
        "250 260 270\n300 1 2\n310 1 2\n320 1 2\n",
        "",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(FindGridLayouts(text).empty());
    }
}

// A false grid would refuse a file that holds a spectrum: the other readers' fixtures hold none.
TEST(GridLayouts, NoGridInTheOtherFixtures) {
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("grid_", 0) == 0) {
            continue;
        }
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindGridLayouts(Fixture(name)).empty());
        ++checked;
    }
    EXPECT_GE(checked, 40u);
}

TEST(GridLayouts, Overlaps) {
    const GridLayout grid{GridKind::PlateWells, Plate96, 9, 17};
    const struct {
        std::uint32_t first;
        std::uint32_t last;
        bool overlaps;
    } cases[] = {{2, 8, false}, {18, 30, false}, {2, 9, true}, {17, 30, true}, {10, 12, true}, {1, 40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        EXPECT_EQ(grid.Overlaps(c.first, c.last), c.overlaps);
    }
}
