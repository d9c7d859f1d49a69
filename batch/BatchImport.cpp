// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchImport.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "batch/BatchInputs.h"
#include "batch/ErrorText.h"
#include "files/FileIdentity.h"
#include "files/SafeFileWriter.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/InstrumentText.h"
#include "import/SpectrumFileText.h"
#include "import/SpectrumImport.h"
#include "import/SpectrumUnits.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The spectra an option's value applies to, and the value without its prefix.
struct Sides {
    bool before = true;
    bool after = true;
    std::string_view value;
};

Sides SidesOf(std::string_view value) {
    for (const std::string_view prefix : {std::string_view("before:"), std::string_view("after:")}) {
        if (value.starts_with(prefix)) {
            const bool before = prefix == "before:";
            return {before, !before, value.substr(prefix.size())};
        }
    }
    return {true, true, value};
}

// The parts of a --columns value between its commas.   "1,2,3" -> {"1", "2", "3"}   "Abs" -> {"Abs"}
std::vector<std::string_view> ColumnParts(std::string_view value) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t comma = value.find(',', from);
        parts.push_back(value.substr(from, comma - from));
        if (comma == std::string_view::npos) {
            return parts;
        }
        from = comma + 1;
    }
}

// How many of the spectra a file holds have points.
std::size_t SpectraWithData(const ImportedSpectrum& read) {
    if (read.spectrumTitles.empty()) {
        return 1;
    }
    if (read.spectrumHasData.empty()) {
        return read.spectrumTitles.size();
    }
    return static_cast<std::size_t>(
        std::count(read.spectrumHasData.begin(), read.spectrumHasData.end(), true));
}

// "spectrum 2" or "spectrum 2 \"Sample B\"", as --spectrum names it.
std::string SpectrumName(const ImportedSpectrum& read) {
    std::string name = "spectrum ";
    name += std::to_string(read.spectrum);
    if (read.spectrum >= 1 && read.spectrum <= read.spectrumTitles.size() &&
        !read.spectrumTitles[read.spectrum - 1].empty()) {
        name += ' ';
        name += Quoted(read.spectrumTitles[read.spectrum - 1]);
    }
    return name;
}

// The number of the spectrum at saturation when one file holds both and the user chose none: the next one
// with points after the spectrum before irradiation.
std::size_t FollowingSpectrum(const ImportedSpectrum& before, const std::string& fileName) {
    const std::size_t next = NextSpectrumNumber(before);
    if (next != 0) {
        return next;
    }
    const std::size_t count = SpectraWithData(before);
    if (count <= 1) {
        throw ImportError(
            fileName, 0, "the file holds one spectrum; give a second file or choose with --spectrum after:N");
    }
    throw ImportError(fileName, 0,
                      "no spectrum follows " + SpectrumName(before) + ", the last of " +
                          std::to_string(count) + "; give a second file or choose with --spectrum after:N");
}

// The reader's note on a file of several spectra read without a choice ("the file holds 3 spectra; column 2
// \"A\" was read") speaks of one spectrum; a single input takes two. When they are all the file holds the
// note has nothing to say; else it says which two were taken.
void TwoSpectraNote(std::vector<std::string>& notes, const ImportedSpectrum& before,
                    const ImportedSpectrum& after) {
    const std::size_t count = SpectraWithData(before);
    const std::string counted = "the file holds " + std::to_string(count) + " spectra; ";
    const auto note = std::find_if(notes.begin(), notes.end(),
                                   [&](const std::string& text) { return text.starts_with(counted); });
    if (note == notes.end()) {
        return;
    }
    if (count == 2) {
        notes.erase(note);
        return;
    }
    *note = counted + SpectrumName(before) + " was read as the before spectrum and " + SpectrumName(after) +
            " as the after spectrum";
}

} // namespace

ImportPlan ReadImportPlan(const BatchArguments& args) try {
    ImportPlan plan;
    const bool single = args.inputs.size() == 1 && !args.list;
    // Every value is read in the order given, so that the first one that cannot be read is the one told;
    // the values without a prefix are applied first, so that a value for one spectrum wins over one for
    // both, whatever their order.
    std::vector<std::function<void()>> forBoth;
    std::vector<std::function<void()>> forOne;
    for (const auto& [option, text] : args.importOptions) {
        // A series command keeps its light source's options in the same list; they are read apart.
        if (option.starts_with("--source-")) {
            continue;
        }
        if (args.list) {
            // A list shows every spectrum of every file, read alike.
            if (option == "--spectrum" || option == "--block" || option == "--grid") {
                throw UsageError("--list shows every spectrum of each file: " + option + " has no use there");
            }
            if (const Sides sides = SidesOf(text); !sides.before || !sides.after) {
                std::string problem = "--list reads every spectrum alike: ";
                problem.append(option).append(" '").append(text);
                problem += "' cannot name the before or the after spectrum";
                throw UsageError(problem);
            }
        }
        if (option == "--grid") {
            const RegularGrid grid = GridFromField(text);
            forBoth.emplace_back([&plan, grid] { plan.grid = grid; });
            continue;
        }
        const Sides sides = SidesOf(text);
        std::vector<ImportOptions*> targets;
        if (sides.before) {
            targets.push_back(&plan.before);
        }
        if (sides.after) {
            targets.push_back(&plan.after);
        }
        const auto apply = [&](auto set) {
            (sides.before && sides.after ? forBoth : forOne).push_back([targets, set] {
                for (ImportOptions* target : targets) {
                    set(*target);
                }
            });
        };
        if (option == "--columns") {
            const std::vector<std::string_view> parts = ColumnParts(sides.value);
            const bool withAfterColumn = parts.size() == 3 && sides.before && sides.after && single;
            if (parts.size() != 2 && !withAfterColumn) {
                throw UsageError(single && sides.before && sides.after
                                     ? "--columns takes X,Y or X,Y,Y2, not '" + text + "'"
                                     : "--columns takes X,Y for each spectrum, not '" + text + "'");
            }
            const Choice x = ColumnFromField(ImportField::XColumn, parts[0]);
            const Choice y = ColumnFromField(ImportField::YColumn, parts[1]);
            apply([x, y](ImportOptions& target) {
                target.xColumn = x;
                target.yColumn = y;
            });
            if (withAfterColumn) {
                const Choice afterY = ColumnFromField(ImportField::YColumn, parts[2]);
                forBoth.emplace_back([&plan, afterY] { plan.after.yColumn = afterY; });
            }
        } else if (option == "--spectrum" || option == "--block") {
            const Choice spectrum = SpectrumFromField(sides.value, option);
            apply([spectrum](ImportOptions& target) { target.spectrum = spectrum; });
        } else if (option == "--x-unit") {
            const XUnit unit = XUnitFromField(sides.value);
            apply([unit](ImportOptions& target) { target.xUnit = unit; });
        } else if (option == "--y-unit") {
            const YUnit unit = YUnitFromField(sides.value);
            apply([unit](ImportOptions& target) { target.yUnit = unit; });
        } else if (option == "--conc-path") {
            const Real value = PositiveFromField(ImportField::ConcPath, sides.value);
            apply([value](ImportOptions& target) { target.concPath = value; });
        } else {
            const Real value = PositiveFromField(ImportField::Scale, sides.value);
            apply([value](ImportOptions& target) { target.scale = value; });
        }
    }
    for (const auto* step : {&forBoth, &forOne}) {
        for (const std::function<void()>& set : *step) {
            set();
        }
    }
    return plan;
} catch (const FieldError& error) {
    throw UsageError(error.what());
}

ImportOptions ReadSourceOptions(const BatchArguments& args) try {
    ImportOptions options;
    for (const auto& [option, text] : args.importOptions) {
        if (option == "--source-columns") {
            const std::vector<std::string_view> parts = ColumnParts(text);
            if (parts.size() != 2) {
                throw UsageError("--source-columns takes X,Y, not '" + text + "'");
            }
            options.xColumn = ColumnFromField(ImportField::XColumn, parts[0], option);
            options.yColumn = ColumnFromField(ImportField::YColumn, parts[1], option);
        } else if (option == "--source-spectrum" || option == "--source-block") {
            options.spectrum = SpectrumFromField(text, option);
        } else if (option == "--source-x-unit") {
            options.xUnit = XUnitFromField(text, option);
        }
    }
    return options;
} catch (const FieldError& error) {
    throw UsageError(error.what());
}

CombinedSpectrum ImportInputs(const BatchArguments& args, const ImportPlan& plan, const NoteSink& onNote,
                              std::string& current) {
    const bool single = args.inputs.size() == 1;
    const std::string& beforeName = args.inputs.front();
    const std::string& afterName = args.inputs.back();
    current = beforeName;
    const auto notes = [&](const std::string& name, const std::vector<std::string>& texts,
                           const std::vector<std::string>& alreadyGiven = {}) {
        for (const std::string& note : texts) {
            if (std::find(alreadyGiven.begin(), alreadyGiven.end(), note) == alreadyGiven.end()) {
                onNote(name, note);
            }
        }
    };
    // One input holds both spectra: unless the options choose it, the one at saturation is the next.
    std::function<ImportOptions(const ImportedSpectrum&)> afterFromBefore;
    if (single) {
        afterFromBefore = [&](const ImportedSpectrum& read) {
            ImportOptions options = plan.after;
            if (!options.spectrum.IsSet() && !options.xColumn.IsSet() && !options.yColumn.IsSet()) {
                options.spectrum = {FollowingSpectrum(read, beforeName), {}};
            }
            return options;
        };
    }
    SpectrumPair pair =
        ReadSpectrumPair(beforeName, plan.before, afterName, plan.after, InputBytes, afterFromBefore);
    ImportedSpectrum& before = pair.before;
    ImportedSpectrum& after = pair.after;
    if (single) {
        if (pair.afterError) {
            std::rethrow_exception(pair.afterError);
        }
        // One file read twice must give two different spectra, or the table would be all zeros.
        CheckNotTheSameSpectrum(
            before, after, beforeName,
            "choose them with --spectrum before:N --spectrum after:M, or give a second file",
            "name the column at saturation with --columns X,Y,Y2, or give a second file");
        TwoSpectraNote(before.notes, before, after);
        notes(beforeName, before.notes);
        notes(beforeName, after.notes, before.notes);
    } else {
        notes(beforeName, before.notes);
        current = afterName;
        if (pair.afterError) {
            std::rethrow_exception(pair.afterError);
        }
        // One file named twice, however it is spelled, is one file read twice.
        if (afterName == beforeName ||
            (beforeName != "-" && afterName != "-" && SameFile(beforeName, afterName))) {
            CheckNotTheSameSpectrum(before, after, beforeName,
                                    "choose them with --spectrum before:N --spectrum after:M",
                                    "name the column at saturation with --columns after:X,Y");
        }
        notes(afterName, after.notes);
        current = beforeName;
    }
    CombinedSpectrum combined = CombineSpectra(before, after, plan.grid, beforeName, afterName);
    notes(beforeName, combined.notes);
    return combined;
}

int RunImport(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    const ImportPlan plan = ReadImportPlan(args);
    CheckStandardInputOnce(args.inputs);
    // The input named in a line for an error that does not name its file itself.
    std::string current = args.inputs.front();
    bool outputOpened = false;
    try {
        const CombinedSpectrum combined = ImportInputs(
            args, plan,
            [&](const std::string& name, const std::string& note) {
                std::fprintf(errors, "%s\n", NoteLine(name, note).c_str());
            },
            current);
        outputOpened = true;
        std::optional<SafeFileWriter> file;
        OpenBatchOutput(file, args.output, standardOutput);
        // Each chunk of lines goes out as soon as it is made: no copy of the whole file in memory.
        WriteSpectrumFileText(combined.rows, [&](std::string_view lines) { file->Write(lines); });
        file->Close();
        return 0;
    } catch (const ImportError& error) {
        std::fprintf(errors, "%s\n", error.Message().c_str());
    } catch (const std::exception& error) {
        std::string line = current + ": ";
        if (outputOpened && !args.output.empty() && dynamic_cast<const IoError*>(&error) != nullptr) {
            line += args.output + ": ";
        }
        std::fprintf(errors, "%s%s\n", line.c_str(), DescribeError(error).c_str());
    }
    return 1;
}

namespace {

// A field of a line of the list: the TAB and line ends that a title or a file name may hold would break
// the line into others, so they become blanks.
std::string ListField(std::string_view text) {
    std::string field(text);
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return field;
}

} // namespace

std::string SpectrumListHeader() {
    return "file\tspectrum\ttitle\tx_unit\ty_unit\tpoints\tfrom_nm\tto_nm";
}

std::string SpectrumListLine(const std::string& name, const SpectrumListing& spectrum) {
    std::string line = ListField(name) + '\t' + std::to_string(spectrum.number) + '\t' +
                       ListField(spectrum.title) + '\t' + ListField(spectrum.xUnit) + '\t' +
                       ListField(spectrum.yUnit) + '\t';
    if (spectrum.problem.empty()) {
        line += std::to_string(spectrum.points) + '\t' + ValueText(spectrum.fromNm) + '\t' +
                ValueText(spectrum.toNm);
    } else {
        line += "\t\t";
    }
    return line;
}

int RunSpectrumList(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    const ImportOptions options = ReadImportPlan(args).before;
    CheckStandardInputOnce(args.inputs);
    std::string text = SpectrumListHeader() + "\r\n";
    int status = 0;
    bool listed = false;
    for (const std::string& input : args.inputs) {
        try {
            const std::vector<SpectrumListing> spectra =
                ListInstrumentSpectra(InputBytes(input), input, options);
            for (const SpectrumListing& spectrum : spectra) {
                text += SpectrumListLine(input, spectrum) + "\r\n";
                if (!spectrum.problem.empty()) {
                    std::fprintf(errors, "%s: spectrum %zu: %s\n", input.c_str(), spectrum.number,
                                 spectrum.problem.c_str());
                }
            }
            listed = true;
        } catch (const ImportError& error) {
            std::fprintf(errors, "%s\n", error.Message().c_str());
            status = 1;
        } catch (const std::exception& error) {
            std::fprintf(errors, "%s: %s\n", input.c_str(), DescribeError(error).c_str());
            status = 1;
        }
    }
    if (!listed) {
        return status;
    }
    try {
        std::optional<SafeFileWriter> file;
        OpenBatchOutput(file, args.output, standardOutput);
        file->Write(text);
        file->Close();
    } catch (const std::exception& error) {
        const std::string outputName = args.output.empty() ? "standard output" : args.output;
        std::fprintf(errors, "%s: %s\n", outputName.c_str(), DescribeError(error).c_str());
        status = 1;
    }
    return status;
}
