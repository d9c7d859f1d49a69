// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MeasuredQuantity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = MeasuredKind;

void ExpectQuantity(const MeasuredQuantity& found, Kind kind, const std::string& evidence,
                    std::uint32_t line) {
    EXPECT_EQ(found.kind, kind);
    EXPECT_EQ(found.evidence, evidence);
    EXPECT_EQ(found.line, line);
}

} // namespace

TEST(MeasuredQuantity, FromFileName) {
    const struct {
        const char* name;
        Kind kind;
        const char* evidence;
    } cases[] = {
        {"sample.Transmission", Kind::Transmittance, ".Transmission"},
        {"/home/lab/leaf.Master.Reflection", Kind::Reflectance, ".Reflection"},
        {"paint.reflectance", Kind::Reflectance, ".reflectance"},
        {"dye.ABSORBANCE", Kind::Absorbance, ".ABSORBANCE"},
        {"calib.ABS", Kind::Absorbance, ".ABS"},
        {"filter.TRM", Kind::Transmittance, ".TRM"},
        {"dye.tat", Kind::Absorbance, ".tat"},
        {"filter.TTT", Kind::Transmittance, ".TTT"},
        {"lamp.IRR", Kind::Irradiance, ".IRR"},
        {"lamp.TIT", Kind::Irradiance, ".TIT"},
        {"sun.AbsoluteIrradiance", Kind::Irradiance, ".AbsoluteIrradiance"},
        {"sun.Irradiance", Kind::Irradiance, ".Irradiance"},
        {"lamp.SSIrrad", Kind::Irradiance, ".SSIrrad"},
        {"lamp.OVIrrad", Kind::Irradiance, ".OVIrrad"},
        {"tsunami.scope", Kind::Counts, ".scope"},
        {"dark.SSM", Kind::Counts, ".SSM"},
        {"raw.TRT", Kind::Counts, ".TRT"},
        // Only the last extension of the base name, and never a text file's.
        {"run.Scope.txt", Kind::None, ""},
        {"exports.Scope/run1", Kind::None, ""},
        {"exports.Transmission/run1.csv", Kind::None, ""},
        {".Scope", Kind::None, ""},
        {"Scope", Kind::None, ""},
        {"scan.", Kind::None, ""},
        {"scan.txt", Kind::None, ""},
        {"scan.csv", Kind::None, ""},
        {"scan.asc", Kind::None, ""},
        {"scan.dat", Kind::None, ""},
        {"scan.sp", Kind::None, ""},
        {"scan.jdx", Kind::None, ""},
        {"scan.dx", Kind::None, ""},
        {"scan.PRN", Kind::None, ""},
        {"", Kind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectQuantity(QuantityFromFileName(c.name), c.kind, c.evidence, 0);
    }
}

TEST(MeasuredQuantity, FromHeaderLines) {
    const struct {
        const char* name;
        std::vector<std::string_view> lines;
        Kind kind;
        const char* evidence;
        std::uint32_t line; // with the first line numbered 10
    } cases[] = {
        // A key that names the measurement.
        {"reflectance",
         {"Date: 2024-05-01", "Measurement: Reflectance"},
         Kind::Reflectance,
         "Measurement: Reflectance",
         11},
        {"tab and trailing tab", {"Scan\tblank.dat\t", "Mode\tABS\t"}, Kind::Absorbance, "Mode\tABS", 11},
        {"comma and empty cells",
         {"Technique,Transmission,,"},
         Kind::Transmittance,
         "Technique,Transmission",
         10},
        {"percent transmittance", {"Mode,%T"}, Kind::Transmittance, "Mode,%T", 10},
        {"key with an arrow",
         {"Mode/Unit-->,Irradiance[uWatt/cm2]"},
         Kind::Irradiance,
         "Mode/Unit-->,Irradiance[uWatt/cm2]",
         10},
        {"quoted cells", {"\"Technique\",\"Raman\""}, Kind::Raman, "\"Technique\",\"Raman\"", 10},
        {"slash comment",
         {"// Measurement mode = Fluorescence"},
         Kind::Fluorescence,
         "// Measurement mode = Fluorescence",
         10},
        {"semicolon comment",
         {"; Spectrum type: Radiance"},
         Kind::Irradiance,
         "; Spectrum type: Radiance",
         10},
        {"label", {"##DATA TYPE= RAMAN SPECTRUM"}, Kind::Raman, "##DATA TYPE= RAMAN SPECTRUM", 10},
        {"emission scan",
         {"Measurement type:\tWavelength scan", "Scan mode:\tEmission"},
         Kind::Fluorescence,
         "Scan mode:\tEmission",
         11},
        {"scope", {"Y axis: Counts"}, Kind::Counts, "Y axis: Counts", 10},
        {"raw absorbance is absorbance",
         {"Processing=Raw absorbance"},
         Kind::Absorbance,
         "Processing=Raw absorbance",
         10},
        // What only a Raman or a fluorescence measurement writes.
        {"laser line", {"#Laser=532nm_Edge"}, Kind::Raman, "#Laser=532nm_Edge", 10},
        {"laser wavelength",
         {"Integration Time (msec): 8", "Laser wavelength: 785 nm"},
         Kind::Raman,
         "Laser wavelength: 785 nm",
         11},
        {"excitation laser with its power first",
         {"Excitation laser: 2 mW, 633 nm"},
         Kind::Raman,
         "Excitation laser: 2 mW, 633 nm",
         10},
        {"raman shift in column titles",
         {"Raman Shift (cm-1),Intensity"},
         Kind::Raman,
         "Raman Shift (cm-1),Intensity",
         10},
        {"excitation wavelength", {"EX WL:\t350.0 nm"}, Kind::Fluorescence, "EX WL:\t350.0 nm", 10},
        {"emission wavelength", {"Emission=450"}, Kind::Fluorescence, "Emission=450", 10},
        {"fluorescence title", {"Fluorescence spectrum,,"}, Kind::Fluorescence, "Fluorescence spectrum", 10},
        {"title of a dye's emission",
         {"# Rhodamine 6G emission spectrum"},
         Kind::Fluorescence,
         "# Rhodamine 6G emission spectrum",
         10},
        {"title label",
         {"##TITLE=Raman spectrum of quartz"},
         Kind::Raman,
         "##TITLE=Raman spectrum of quartz",
         10},
        // Which evidence wins.
        {"a key beats a laser line",
         {"Laser Wavelength,785.0", "Technique,Absorbance"},
         Kind::Absorbance,
         "Technique,Absorbance",
         11},
        {"an excitation beats raw counts",
         {"Y axis: Counts", "EX WL: 350.0 nm"},
         Kind::Fluorescence,
         "EX WL: 350.0 nm",
         11},
        {"a laser beats scope mode",
         {"Technique,Scope", "Laser Wavelength,785.0"},
         Kind::Raman,
         "Laser Wavelength,785.0",
         11},
        {"the first key", {"Mode: ABS", "Technique: Raman"}, Kind::Absorbance, "Mode: ABS", 10},
        {"the first laser", {"Laser: 785 nm", "Excitation: 350 nm"}, Kind::Raman, "Laser: 785 nm", 10},
        // Nothing decisive.
        {"unset laser of an absorbance export",
         {"Raman Intensity Corrected,False", "Laser Wavelength,0.0", "Laser Enable,False", "Laser Power,100"},
         Kind::None,
         "",
         0},
        {"laser power", {"Laser: 100 mW"}, Kind::None, "", 0},
        {"laser without a wavelength", {"Laser: HeNe"}, Kind::None, "", 0},
        {"excitation slit", {"EX Slit: 5.0 nm"}, Kind::None, "", 0},
        {"excitation of a photolysis", {"Irradiation: 365 nm"}, Kind::None, "", 0},
        {"a word in a title", {"UV filter for transmission tests"}, Kind::None, "", 0},
        {"fluorescence in free text", {"Fluorescence of rhodamine in ethanol"}, Kind::None, "", 0},
        {"two kinds in a title", {"Absorbance and fluorescence spectra"}, Kind::None, "", 0},
        {"a comment's value", {"Comment: Raman spectrum of quartz"}, Kind::None, "", 0},
        {"a sample's name", {"Sample: fluorescence standard"}, Kind::None, "", 0},
        {"other modes",
         {"Trigger mode: 0", "XAxis mode: Wavelengths", "Measuring Mode,Ambient"},
         Kind::None,
         "",
         0},
        {"two kinds in a value", {"Mode: Abs Reflectance"}, Kind::None, "", 0},
        {"a kind of spectrum that is no quantity",
         {"DATA TYPE\tUV/VIS SPECTRUM", "##DATA TYPE=INFRARED SPECTRUM"},
         Kind::None,
         "",
         0},
        {"a key without a value", {"Mode:", "Technique,,"}, Kind::None, "", 0},
        {"a unit label", {"YUNITS\tABSORBANCE"}, Kind::None, "", 0},
        {"no lines", {}, Kind::None, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectQuantity(QuantityFromHeaderLines(c.lines, 10), c.kind, c.evidence, c.line);
    }
}

TEST(MeasuredQuantity, Refusals) {
    const ImportTarget absorbance = ImportTarget::AbsorbanceSpectrum;
    const ImportTarget source = ImportTarget::LightSource;
    const struct {
        MeasuredQuantity quantity;
        ImportTarget target;
        bool refused;
        const char* phrase;
    } cases[] = {
        {{Kind::Raman, "#Laser=532nm_Edge", 3},
         absorbance,
         true,
         "a Raman spectrum (#Laser=532nm_Edge), not an absorbance spectrum"},
        {{Kind::Raman, "#Laser=532nm_Edge", 3},
         source,
         true,
         "a Raman spectrum (#Laser=532nm_Edge), not a light source's spectrum"},
        {{Kind::Reflectance, "Measurement: Reflectance", 2},
         absorbance,
         true,
         "a reflectance spectrum (Measurement: Reflectance), not an absorbance spectrum"},
        {{Kind::Reflectance, ".Reflection", 0},
         source,
         true,
         "a reflectance spectrum (.Reflection), not a light source's spectrum"},
        {{Kind::Fluorescence, "EX WL: 350 nm", 5},
         absorbance,
         true,
         "fluorescence or emission counts (EX WL: 350 nm), not an absorbance spectrum"},
        {{Kind::Fluorescence, "Scan mode: Emission", 5},
         source,
         false,
         "fluorescence or emission counts (Scan mode: Emission), not a light source's spectrum"},
        {{Kind::Irradiance, ".SSIrrad", 0},
         absorbance,
         true,
         "an irradiance spectrum (.SSIrrad), not an absorbance spectrum"},
        {{Kind::Irradiance, ".SSIrrad", 0},
         source,
         false,
         "an irradiance spectrum (.SSIrrad), not a light source's spectrum"},
        {{Kind::Counts, ".Scope", 0},
         absorbance,
         true,
         "a detector's raw counts (.Scope), not an absorbance spectrum"},
        {{Kind::Counts, ".Scope", 0},
         source,
         false,
         "a detector's raw counts (.Scope), not a light source's spectrum"},
        {{Kind::Transmittance, ".TRM", 0},
         absorbance,
         false,
         "a transmittance spectrum (.TRM), not an absorbance spectrum"},
        {{Kind::Absorbance, "Mode: ABS", 1},
         source,
         false,
         "an absorbance spectrum (Mode: ABS), not a light source's spectrum"},
        {{Kind::Raman, "", 0}, absorbance, true, "a Raman spectrum, not an absorbance spectrum"},
        {{}, absorbance, false, ""},
        {{}, source, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_EQ(Refuses(c.target, c.quantity.kind), c.refused);
        EXPECT_EQ(RefusalPhrase(c.quantity, c.target), c.phrase);
    }
}
