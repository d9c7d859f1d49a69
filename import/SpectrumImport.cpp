// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumImport.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/InputBytes.h"
#include "analysis/OrderedChunks.h"
#include "files/FileIdentity.h"
#include "import/BinaryFormats.h"
#include "import/DelimitedReader.h"
#include "import/GridLayouts.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/InstrumentAsciiReader.h"
#include "import/InstrumentText.h"
#include "import/JcampReader.h"
#include "import/RowSpectraReader.h"
#include "import/SpectrumUnits.h"
#include "import/TextDecoding.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// The text of an instrument file's bytes, decoded (DecodeInstrumentText); a binary file, known by its first
// bytes or by NUL bytes among its lines, is refused in one line that says what to do.
std::string_view DecodedText(std::string_view bytes, std::string& decoded, std::string_view fileName) {
    if (const std::optional<std::string_view> kind = BinaryFormatOf(bytes)) {
        throw ImportError(fileName, 0, NotTextRefusal(*kind));
    }
    const std::string_view text = DecodeInstrumentText(bytes, decoded, fileName);
    if (const std::optional<std::uint32_t> line = BinaryNulLine(text)) {
        throw ImportError(fileName, 0, NotTextRefusal(*line));
    }
    return text;
}

// Refuses points of delimited text read from inside a grid that is no spectrum: a plate reader's wells at
// one wavelength, an excitation-emission matrix.
void CheckNotInGrid(std::string_view text, const std::vector<RawSpectrum>& raws, std::string_view fileName) {
    const std::vector<GridLayout> grids = FindGridLayouts(text);
    for (const RawSpectrum& raw : raws) {
        if (raw.line.empty()) {
            continue;
        }
        const auto [first, last] = std::minmax_element(raw.line.begin(), raw.line.end());
        for (const GridLayout& grid : grids) {
            if (grid.Overlaps(*first, *last)) {
                throw ImportError(fileName, grid.firstLine, grid.description);
            }
        }
    }
}

// Delimited text: spectra in columns, or in rows as microvolume and plate readers write them; points read
// from inside a grid that is no spectrum are refused.
RawSpectrum ReadDelimitedTextPoints(std::string_view text, std::string_view fileName,
                                    const ImportOptions& options) {
    std::vector<RawSpectrum> raw;
    raw.push_back(HoldsSpectraInRows(text) ? ReadRowSpectrumPoints(text, fileName, options)
                                           : ReadDelimitedPoints(text, fileName, options));
    CheckNotInGrid(text, raw, fileName);
    return std::move(raw.front());
}

std::vector<RawSpectrum> ReadAllDelimitedTextPoints(std::string_view text, std::string_view fileName,
                                                    const ImportOptions& options) {
    std::vector<RawSpectrum> all = HoldsSpectraInRows(text)
                                       ? ReadAllRowSpectrumPoints(text, fileName, options)
                                       : ReadAllDelimitedPoints(text, fileName, options);
    CheckNotInGrid(text, all, fileName);
    return all;
}

std::vector<RawSpectrum> ReadAllInstrumentAsciiPoints(std::string_view text, std::string_view fileName,
                                                      const ImportOptions& options) {
    std::vector<RawSpectrum> all;
    all.push_back(ReadInstrumentAsciiPoints(text, fileName, options));
    return all;
}

bool AnyText(std::string_view) {
    return true;
}

// The formats, each with its reader's probe, its reading of one spectrum and of every spectrum; the first
// whose probe takes the text (without its byte-order mark) reads it. Delimited text takes any text.
struct FormatReaders {
    SpectrumFormat format;
    bool (*probe)(std::string_view text);
    RawSpectrum (*one)(std::string_view text, std::string_view fileName, const ImportOptions& options);
    std::vector<RawSpectrum> (*all)(std::string_view text, std::string_view fileName,
                                    const ImportOptions& options);
};

constexpr FormatReaders Formats[] = {
    {SpectrumFormat::InstrumentAscii, IsInstrumentAscii, ReadInstrumentAsciiPoints,
     ReadAllInstrumentAsciiPoints},
    {SpectrumFormat::Jcamp, IsJcampText, ReadJcampPoints, ReadAllJcampPoints},
    {SpectrumFormat::DelimitedText, AnyText, ReadDelimitedTextPoints, ReadAllDelimitedTextPoints},
};

const FormatReaders& ReadersOf(std::string_view text) {
    text = WithoutByteOrderMark(text);
    for (const FormatReaders& readers : Formats) {
        if (readers.probe(text)) {
            return readers;
        }
    }
    return Formats[std::size(Formats) - 1];
}

} // namespace

SpectrumFormat DetectSpectrumFormat(std::string_view text) {
    return ReadersOf(text).format;
}

RawSpectrum ReadInstrumentPoints(std::string_view bytes, std::string_view fileName,
                                 const ImportOptions& options) {
    return WithOutOfMemoryError([&] {
        std::string decoded;
        const std::string_view text = DecodedText(bytes, decoded, fileName);
        RawSpectrum raw = ReadersOf(text).one(text, fileName, options);
        TakeMeasuredQuantity(raw, fileName);
        return raw;
    });
}

ImportedSpectrum ReadInstrumentSpectrum(std::string_view bytes, std::string_view fileName,
                                        const ImportOptions& options) {
    return WithOutOfMemoryError(
        [&] { return FinishSpectrum(ReadInstrumentPoints(bytes, fileName, options), fileName, options); });
}

std::vector<RawSpectrum> ReadAllInstrumentPoints(std::string_view bytes, std::string_view fileName,
                                                 const ImportOptions& options) {
    return WithOutOfMemoryError([&] {
        std::string decoded;
        const std::string_view text = DecodedText(bytes, decoded, fileName);
        std::vector<RawSpectrum> all = ReadersOf(text).all(text, fileName, options);
        for (RawSpectrum& raw : all) {
            TakeMeasuredQuantity(raw, fileName);
        }
        return all;
    });
}

namespace {

template <class Unit>
std::string ListedUnit(const StatedUnit<Unit>& stated, const std::optional<Unit>& asked) {
    if (asked) {
        return std::string(UnitName(*asked));
    }
    if (stated.unit) {
        return std::string(UnitName(*stated.unit));
    }
    return stated.text.empty() ? std::string() : Quoted(stated.text);
}

} // namespace

std::vector<SpectrumListing> ListInstrumentSpectra(std::string_view bytes, std::string_view fileName,
                                                   const ImportOptions& options) {
    std::vector<SpectrumListing> listing;
    ImportOptions each = options;
    // The concentration only scales the values: a molar spectrum lists as readable without it.
    if (!each.concPath) {
        each.concPath = 1;
    }
    std::vector<RawSpectrum> all = ReadAllInstrumentPoints(bytes, fileName, options);
    // The titles are the same for every spectrum of a file; a reader may give them with the first only.
    const std::vector<std::string> titles =
        all.empty() ? std::vector<std::string>() : all.front().detected.spectrumTitles;
    for (RawSpectrum& raw : all) {
        SpectrumListing entry;
        entry.number = raw.detected.spectrum == 0 ? 1 : raw.detected.spectrum;
        entry.title = entry.number <= titles.size() ? titles[entry.number - 1] : std::string();
        entry.xUnit = ListedUnit(raw.xUnit, options.xUnit);
        entry.yUnit = ListedUnit(raw.yUnit, options.yUnit);
        if (entry.xUnit.empty()) {
            entry.xUnit = "nm (assumed)";
        }
        if (entry.yUnit.empty()) {
            entry.yUnit = "absorbance (assumed)";
        }
        const std::vector<bool>& axes = raw.detected.spectrumAxis;
        if (entry.number <= axes.size() && axes[entry.number - 1]) {
            // Another axis beside the x: what its title states is its own unit.
            entry.yUnit = "axis";
            entry.problem = "another axis, not a spectrum (" +
                            std::string(FieldOption(ImportField::XColumn)) + " can take it as the x)";
            listing.push_back(std::move(entry));
            continue;
        }
        try {
            const ImportedSpectrum spectrum =
                WithOutOfMemoryError([&] { return FinishSpectrum(std::move(raw), fileName, each); });
            entry.points = spectrum.nm.size();
            entry.fromNm = spectrum.nm.front();
            entry.toNm = spectrum.nm.back();
        } catch (const ImportError& error) {
            entry.problem = error.Problem();
        }
        listing.push_back(std::move(entry));
    }
    return listing;
}

std::size_t NextSpectrumNumber(const ImportedSpectrum& read) {
    for (std::size_t number = read.spectrum + 1; number <= read.spectrumTitles.size(); ++number) {
        if ((read.spectrumHasData.empty() || read.spectrumHasData[number - 1]) &&
            (read.spectrumUsable.size() < number || read.spectrumUsable[number - 1])) {
            return number;
        }
    }
    return 0;
}

ImportedSpectrum ReadInstrumentSpectrumFile(const std::string& path, const ImportOptions& options) {
    return ReadInstrumentSpectrum(ReadFileBytes(path), path, options);
}

std::string ReadFileBytes(const std::string& path) {
    try {
        return ReadInputFile(path);
    } catch (const TooLargeError& error) {
        throw ImportError(path, 0, error.Message());
    }
}

SpectrumPair ReadSpectrumPair(const std::string& beforePath, const ImportOptions& beforeOptions,
                              const std::string& afterPath, const ImportOptions& afterOptions,
                              const std::function<std::string(const std::string&)>& readBytes,
                              const std::function<ImportOptions(const ImportedSpectrum&)>& afterFromBefore) {
    SpectrumPair pair;
    if (afterPath == beforePath ||
        (beforePath != "-" && afterPath != "-" && SameFile(beforePath, afterPath))) {
        const std::string bytes = readBytes(beforePath);
        pair.before = ReadInstrumentSpectrum(bytes, beforePath, beforeOptions);
        try {
            pair.after = ReadInstrumentSpectrum(
                bytes, afterPath, afterFromBefore ? afterFromBefore(pair.before) : afterOptions);
        } catch (...) {
            pair.afterError = std::current_exception();
        }
        return pair;
    }
    std::exception_ptr beforeError;
    RunInAnyOrder(2, ChunkThreads(), SetupArithmetic, [&](std::size_t i) {
        try {
            if (i == 0) {
                pair.before = ReadInstrumentSpectrum(readBytes(beforePath), beforePath, beforeOptions);
            } else {
                pair.after = ReadInstrumentSpectrum(readBytes(afterPath), afterPath, afterOptions);
            }
        } catch (...) {
            (i == 0 ? beforeError : pair.afterError) = std::current_exception();
        }
    });
    if (beforeError) {
        std::rethrow_exception(beforeError);
    }
    return pair;
}

std::string ReadDescriptorBytes(int fd, const std::string& name) {
    try {
        return ReadInputBytes(fd, name);
    } catch (const TooLargeError& error) {
        throw ImportError(name, 0, error.Message());
    }
}

void CheckNotTheSameSpectrum(const ImportedSpectrum& before, const ImportedSpectrum& after,
                             std::string_view fileName, std::string_view blockHint,
                             std::string_view columnHint) {
    if (before.format != after.format || before.spectrum != after.spectrum ||
        before.xColumnRead != after.xColumnRead || before.yColumnRead != after.yColumnRead) {
        return;
    }
    const bool jcamp = before.format == SpectrumFormat::Jcamp;
    throw ImportError(fileName, 0,
                      std::string("the before and the after spectrum would be the same ") +
                          (jcamp ? "block; " : "column; ") + std::string(jcamp ? blockHint : columnHint));
}
