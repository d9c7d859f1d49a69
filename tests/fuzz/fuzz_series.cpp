// SPDX-License-Identifier: GPL-3.0-or-later
// A series of spectra taken during irradiation, read and computed as the batch's series command and the
// window's series dialog do. Input layout:
//   byte 0     bit 0: the times computed on three threads (else one); bit 1: the batch command itself runs
//              too (RunSeries); bit 2: the window's series dialog too (SeriesSession), when no import
//              option is given
//   the rest   parts separated by NUL bytes: the command line's options, one argument a line ("--at",
//              "450", "--times", "0,30"); the light source's file (read when --source is given, whatever
//              its name); the file before irradiation; then 0 to 3 series files
// The options are read as the command reads them (ParseBatchArguments, ReadSeriesPlan, SeriesRequestOf,
// WavelengthOf, ReadSourceOptions); a usage error ends the run. The files are read from memory by
// ReadSeriesInput and the figures made by SeriesFigures; ImportError and the other AppErrors are acceptable.
// What they give is held to their promises:
//   - the times: --times gives each time as written and read, one for each series file, in order; a time is
//     always the number its text says; a series of one spectrum at 0 is refused;
//   - the spectra keep the readers' promises;
//   - the figures: in increasing time from 0, the range that every spectrum covers; each time's figures
//     those of its own table, the before spectrum in that range combined with that time's spectrum
//     (CombineSpectra) and taken at --at (FiguresAtWavelength) or weighed by the source (WeighBySource),
//     bit for bit, time 0 the before spectrum itself unless the series has a spectrum at 0; they fail
//     only where one of those tables fails, or for the times and ranges SeriesFigures refuses;
//   - the table text: a header and a line a time.
// When every file was read, the batch command (on the files written out) must exit 0 with that very table
// on its output, or 1 with nothing there where the figures failed or --strict found them impossible; the
// dialog must never throw, must say why it has no figures, and must give the same figures when it was
// asked the same.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/SpectrumPromises.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "analysis/SourceWeighting.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchSeries.h"
#include "commands/SeriesSession.h"
#include "import/ImportError.h"
#include "import/LightSource.h"
#include "import/SpectrumCombine.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"
#include "kinetics/SeriesTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Target = "fuzz_series";

struct Scratch {
    FuzzScratch folder;
    std::string source = folder.File("source.txt");
    std::string before = folder.File("before.csv");
    std::vector<std::string> series{folder.File("t1.csv"), folder.File("t2.csv"), folder.File("t3.csv")};
    std::string output = folder.File("series.tsv");
    std::string standardOutput = folder.File("stdout.tsv");
};

Scratch& Files() {
    static Scratch scratch;
    return scratch;
}

void ExpectError(const std::exception& error) {
    const auto* app = dynamic_cast<const AppError*>(&error);
    ExpectPromise(Target, app != nullptr, "an exception that is not one of the program's errors");
    ExpectPromise(Target, !app->Message().empty(), "an error without a message");
}

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    return bytes;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

void CheckSpectrum(const ImportedSpectrum& spectrum) {
    CheckSpectrumPromises(Target, [&] { return spectrum; });
}

void CheckTimes(const std::string& list, const std::optional<std::vector<GivenTime>>& times) {
    if (list.empty()) {
        ExpectPromise(Target, !times, "times without --times");
        return;
    }
    ExpectPromise(Target, times.has_value(), "--times accepted without its times");
    ExpectPromise(Target,
                  times->size() == static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1,
                  "not a time for each part of --times");
    for (const GivenTime& time : *times) {
        ExpectPromise(Target, time.text.find(',') == std::string::npos && !time.text.empty(),
                      "a time whose text is not one part of --times");
        const std::optional<Real> value = TimeFromText(time.text);
        ExpectPromise(Target, value && SameBits(*value, time.value), "a given time other than its text's");
    }
}

// What ReadSeriesInput promises of the series it read.
void CheckInput(const SeriesRequest& request, const SeriesInput& input) {
    ExpectPromise(Target, input.beforeName == request.beforePath, "the before spectrum under another name");
    CheckSpectrum(input.before);
    ExpectPromise(Target, !input.series.empty(), "a series without spectra");
    const std::vector<std::string>& paths = request.seriesPaths;
    const std::string& file = paths.empty() ? request.beforePath : paths.front();
    for (std::size_t i = 0; i < input.series.size(); ++i) {
        const TimedSpectrum& timed = input.series[i];
        CheckSpectrum(timed.spectrum);
        // A time is the number its text says, as a label or --times writes it (beyond the range, the
        // infinity of a difference).
        const std::optional<Real> value = TimeFromText(timed.timeText);
        if (value ? !SameBits(*value, timed.time) : std::isfinite(timed.time)) {
            std::fprintf(stderr, "absinhib %s: %s: time \"%s\" holds %.21Lg\n", Target, timed.name.c_str(),
                         timed.timeText.c_str(), timed.time);
            ExpectPromise(Target, false, "a time that is not the number of its text");
        }
        if (paths.size() > 1) {
            ExpectPromise(Target, timed.name == paths[i], "a series file's spectrum not named by its path");
        } else {
            ExpectPromise(Target, timed.name.starts_with(file + ": spectrum "),
                          "a spectrum of a series file not named by its number");
        }
        if (request.times) {
            ExpectPromise(Target, input.series.size() == request.times->size(),
                          "not a spectrum for each given time");
            ExpectPromise(Target,
                          timed.timeText == (*request.times)[i].text &&
                              SameBits(timed.time, (*request.times)[i].value),
                          "a spectrum at another time than given");
        }
    }
    ExpectPromise(Target, paths.size() < 2 || input.series.size() == paths.size(),
                  "not a spectrum for each series file");
    ExpectPromise(Target, !(input.series.size() == 1 && input.series.front().time == 0),
                  "a series of one spectrum at time 0");
    ExpectPromise(Target, !input.notes.empty() && input.notes.back().file == file,
                  "no note of where the times came from");
}

// The before spectrum's points inside [from, to], with all its gaps: the shared part every time combines.
ImportedSpectrum Inside(const ImportedSpectrum& spectrum, Real from, Real to) {
    ImportedSpectrum inside;
    for (std::size_t i = 0; i < spectrum.nm.size(); ++i) {
        if (spectrum.nm[i] >= from && spectrum.nm[i] <= to) {
            inside.nm.push_back(spectrum.nm[i]);
            inside.absorbance.push_back(spectrum.absorbance[i]);
        }
    }
    inside.gaps = spectrum.gaps;
    return inside;
}

// The figures of one table by themselves: at the wavelength, or weighed by the source.
WeightedFigures FiguresOf(const std::vector<CombinedRow>& rows, const SeriesLight& light) {
    if (!light.source) {
        return FiguresAtWavelength(rows, light.atNm);
    }
    std::vector<Real> nm, a0, at;
    for (const CombinedRow& row : rows) {
        nm.push_back(row.nm);
        a0.push_back(row.absBefore);
        at.push_back(row.absAfter);
    }
    return WeighBySource(nm, a0, at, *light.source);
}

void ExpectFigures(const SeriesLine& line, const WeightedFigures& figures, bool withSource) {
    if (!SameBits(line.absorbedBefore, figures.absorbedBefore) ||
        !SameBits(line.pigment, figures.pigmentAtSaturation) ||
        !SameBits(line.solution, figures.solutionAtSaturation) || !SameBits(line.effect, figures.effect) ||
        (withSource && !SameBits(line.outsidePercent, figures.outsidePercent))) {
        std::fprintf(stderr,
                     "absinhib %s: time %s: %.21Lg %.21Lg %.21Lg %.21Lg, its table alone %.21Lg %.21Lg "
                     "%.21Lg %.21Lg\n",
                     Target, line.timeText.c_str(), line.absorbedBefore, line.pigment, line.solution,
                     line.effect, figures.absorbedBefore, figures.pigmentAtSaturation,
                     figures.solutionAtSaturation, figures.effect);
        ExpectPromise(Target, false, "a time's figures are not those of its own table");
    }
}

// SeriesFigures' result, or its failure, against the tables of the times made one by one.
void CheckFigures(const SeriesInput& input, const std::optional<RegularGrid>& grid, const SeriesLight& light,
                  const std::optional<SeriesResult>& result) {
    std::vector<const TimedSpectrum*> sorted;
    for (const TimedSpectrum& timed : input.series) {
        sorted.push_back(&timed);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimedSpectrum* a, const TimedSpectrum* b) { return a->time < b->time; });
    // What SeriesFigures refuses before any table.
    bool refused = sorted.empty() || input.before.nm.empty();
    Real from = input.before.nm.empty() ? 0 : input.before.nm.front();
    Real to = input.before.nm.empty() ? 0 : input.before.nm.back();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const TimedSpectrum& timed = *sorted[i];
        refused = refused || !(timed.time >= 0) || !std::isfinite(timed.time) ||
                  (i > 0 && timed.time == sorted[i - 1]->time) || timed.spectrum.nm.empty();
        if (!timed.spectrum.nm.empty()) {
            from = std::max(from, timed.spectrum.nm.front());
            to = std::min(to, timed.spectrum.nm.back());
        }
    }
    refused = refused || from > to;
    const ImportedSpectrum shared = refused ? ImportedSpectrum() : Inside(input.before, from, to);
    refused = refused || shared.nm.empty();
    if (refused) {
        ExpectPromise(Target, !result, "figures of a series SeriesFigures refuses");
        return;
    }

    // Each table by itself; the first that fails is where the series must fail.
    const bool startLine = sorted.front()->time != 0;
    bool fails = false;
    std::optional<WeightedFigures> start;
    std::vector<WeightedFigures> figures;
    try {
        const std::vector<CombinedRow> startRows =
            CombineSpectra(shared, shared, grid, "before", "before").rows;
        if (startLine || light.source) {
            start = FiguresOf(startRows, light);
        }
        for (const TimedSpectrum* timed : sorted) {
            figures.push_back(
                FiguresOf(CombineSpectra(shared, timed->spectrum, grid, "before", timed->name).rows, light));
        }
    } catch (const AppError&) {
        SetupArithmetic();
        fails = true;
    }
    if (!result) {
        ExpectPromise(Target, fails, "SeriesFigures failed where every time's table gives its figures");
        return;
    }
    ExpectPromise(Target, !fails, "figures of a series where a time's table fails");
    ExpectPromise(Target, SameBits(result->fromNm, from) && SameBits(result->toNm, to),
                  "a range other than the one every spectrum covers");
    const std::vector<SeriesLine>& lines = result->lines;
    ExpectPromise(Target, lines.size() == sorted.size() + (startLine ? 1 : 0), "not a line a time");
    const bool withSource = light.source.has_value();
    std::size_t next = 0;
    if (startLine) {
        const SeriesLine& line = lines.front();
        ExpectPromise(Target, line.time == 0 && line.timeText == "0", "time 0 that is not 0");
        ExpectPromise(Target,
                      SameBits(line.absorbedBefore, start->absorbedBefore) &&
                          SameBits(line.solution, start->solutionAtSaturation) &&
                          SameBits(line.pigment, line.absorbedBefore) &&
                          line.effect == (line.absorbedBefore != 0 ? 1 : 0),
                      "time 0 is not the before spectrum's own figures");
        next = 1;
    }
    bool effectsAtLeast0 = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SeriesLine& line = lines[i];
        ExpectPromise(Target, i == 0 || line.time > lines[i - 1].time, "lines not in increasing time");
        for (const Real value : {line.absorbedBefore, line.pigment, line.solution, line.effect}) {
            ExpectPromise(Target, std::isfinite(value), "a figure not finite");
        }
        effectsAtLeast0 = effectsAtLeast0 && line.effect >= 0;
        if (i == 0) {
            ExpectPromise(Target, line.time == 0 && line.effectiveTime == 0,
                          "a series that does not start at 0");
        } else if (effectsAtLeast0 && std::isfinite(line.effectiveTime)) {
            ExpectPromise(Target, line.effectiveTime >= lines[i - 1].effectiveTime,
                          "an effective time that falls while no effect is below 0");
        }
        if (i >= next) {
            const TimedSpectrum& timed = *sorted[i - next];
            ExpectPromise(Target, SameBits(line.time, timed.time) && line.timeText == timed.timeText,
                          "a line at another time than its spectrum's");
            ExpectFigures(line, figures[i - next], withSource);
        }
        (void)SeriesLineWarning(line, ',');
        (void)SeriesLineNote(line, '.');
    }
}

void CheckTable(const SeriesResult& result, bool withSource, char mark, const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(text.substr(from, end - from));
    }
    ExpectPromise(Target, from == text.size(), "a table that does not end with a line end");
    ExpectPromise(Target,
                  lines.size() == result.lines.size() + 1 && lines.front() == SeriesHeader(withSource),
                  "a table without its header and a line a time");
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
        const std::string& line = lines[i + 1];
        ExpectPromise(Target,
                      static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) ==
                          (withSource ? 6u : 5u),
                      "a line without a field a column");
        std::string time = result.lines[i].timeText;
        std::replace(time.begin(), time.end(), '.', mark);
        ExpectPromise(Target, line.substr(0, line.find('\t')) == time,
                      "a line that does not start with its time");
    }
}

bool SameLines(const SeriesResult& a, const SeriesResult& b) {
    if (a.lines.size() != b.lines.size() || !SameBits(a.fromNm, b.fromNm) || !SameBits(a.toNm, b.toNm)) {
        return false;
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const SeriesLine& x = a.lines[i];
        const SeriesLine& y = b.lines[i];
        if (x.timeText != y.timeText || !SameBits(x.time, y.time) ||
            !SameBits(x.absorbedBefore, y.absorbedBefore) || !SameBits(x.pigment, y.pigment) ||
            !SameBits(x.solution, y.solution) || !SameBits(x.effect, y.effect) ||
            !SameBits(x.effectiveTime, y.effectiveTime) || !SameBits(x.outsidePercent, y.outsidePercent)) {
            return false;
        }
    }
    return true;
}

// The batch command on the files written out: its exit status and output against the run in memory.
void CheckCommand(const BatchArguments& args, const std::optional<SeriesResult>& result, bool withSource) {
    Scratch& files = Files();
    ::unlink(files.output.c_str());
    const int out = ::open(files.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    char* errorText = nullptr;
    std::size_t errorSize = 0;
    std::FILE* errors = ::open_memstream(&errorText, &errorSize);
    if (out < 0 || errors == nullptr) {
        std::perror("absinhib fuzz_series: the command's output");
        std::abort();
    }
    int status = -1;
    try {
        status = RunSeries(args, out, errors);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "absinhib %s: %s\n", Target, error.what());
        ExpectPromise(Target, false, "the command refuses options that were read");
    }
    ::close(out);
    std::fclose(errors);
    const std::string said(errorText, errorSize);
    std::free(errorText);
    ExpectPromise(Target, said.empty() || said.back() == '\n', "an error line without its line end");
    const std::string written =
        args.output.empty() ? ReadWhole(files.standardOutput) : ReadWhole(files.output);
    bool impossible = false;
    if (result) {
        for (const SeriesLine& line : result->lines) {
            impossible = impossible || !SeriesLineWarning(line, args.decimalMark).empty();
        }
    }
    if (!result || (impossible && args.strict)) {
        if (status != 1 || !written.empty() || (!args.output.empty() && Exists(files.output))) {
            std::fprintf(stderr, "absinhib %s: exit %d, errors:\n%s", Target, status, said.c_str());
            ExpectPromise(Target, false, "the command wrote figures, or did not fail, where there are none");
        }
        return;
    }
    if (status != 0 || written != SeriesTableText(*result, withSource, args.decimalMark, "\r\n")) {
        std::fprintf(stderr, "absinhib %s: exit %d, errors:\n%s", Target, status, said.c_str());
        ExpectPromise(Target, false, "the command's table is not the series' figures");
    }
}

// The window's dialog asked what the command line asks; compared with the run in memory when it reads the
// files alike (no import option, the same light, the source read with the defaults).
void CheckDialog(const BatchArguments& args, const SeriesRequest& request, const SeriesLight& light,
                 const std::optional<SeriesResult>& result) {
    Scratch& files = Files();
    SeriesFieldTexts fields;
    fields.beforePath = request.beforePath;
    fields.seriesPaths = request.seriesPaths;
    fields.seriesPaths.insert(fields.seriesPaths.begin(), " ");
    fields.times = args.times;
    fields.timeUnit = args.timeUnit;
    if (!args.source.empty()) {
        fields.light = SeriesLightKind::SourceFile;
        fields.sourcePath = files.source;
    } else {
        fields.light = SeriesLightKind::Wavelength;
        fields.atNm = args.at;
    }
    SeriesSession session;
    try {
        session.Update(fields);
    } catch (...) {
        ExpectPromise(Target, false, "the series dialog's update threw");
    }
    ExpectPromise(Target, session.wrongField.has_value() == !session.fieldProblem.empty(),
                  "a field problem without its field");
    const bool problems = !session.fieldProblem.empty() || !session.readProblem.empty() ||
                          !session.lightProblem.empty() || !session.figuresProblem.empty();
    ExpectPromise(Target, session.result.has_value() != problems, "figures beside a problem, or neither");
    ExpectPromise(Target, session.result.has_value() || !session.ProblemLines(false).empty(),
                  "no figures and no problem said");
    (void)session.ProblemLines(true);
    (void)session.NoteLines();
    (void)session.DetectedLines();
    if (session.result) {
        (void)SeriesWarnings(*session.result, '.');
    }
    const bool sameLight = session.light && light.source.has_value() == session.light->source.has_value() &&
                           (light.source ? !args.sourceQuantity : SameBits(light.atNm, session.light->atNm));
    const bool sameTimes = session.request && session.request->timeUnit == request.timeUnit &&
                           session.request->times.has_value() == request.times.has_value();
    if (!sameLight || !sameTimes) {
        return;
    }
    ExpectPromise(Target, session.input.has_value(), "the dialog cannot read what the command read");
    ExpectPromise(Target,
                  session.result.has_value() == result.has_value() &&
                      (!result || SameLines(*session.result, *result)),
                  "the dialog's figures are not the command's");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    Files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t bits = in.Byte();
    SetChunkThreads((bits & 1) != 0 ? 3 : 1);
    const std::vector<std::string_view> parts = SplitOn(in.Rest(), '\0', 6);
    if (parts.size() < 3) {
        return 0;
    }
    Scratch& files = Files();
    std::map<std::string, std::string_view> bytes{{files.source, parts[1]}, {files.before, parts[2]}};
    std::vector<std::string> args{"series"};
    for (const std::string_view line : SplitOn(parts[0], '\n', 64)) {
        args.emplace_back(line.substr(0, line.size() - (line.ends_with('\r') ? 1 : 0)));
    }
    args.emplace_back("--");
    std::vector<std::string> inputs{files.before};
    for (std::size_t i = 3; i < parts.size(); ++i) {
        inputs.push_back(files.series[i - 3]);
        bytes[inputs.back()] = parts[i];
    }
    args.insert(args.end(), inputs.begin(), inputs.end());

    // The options as the command reads them, before any file.
    BatchArguments parsed;
    ImportPlan plan;
    SeriesRequest request;
    SeriesLight light;
    ImportOptions sourceOptions;
    try {
        parsed = ParseBatchArguments(args);
        if (parsed.command != BatchArguments::Command::Series || parsed.inputs != inputs) {
            return 0; // a line taken for an input, or help
        }
        // The files are the scratch folder's, whatever the options call them.
        if (!parsed.source.empty()) {
            parsed.source = files.source;
        }
        if (!parsed.output.empty()) {
            parsed.output = files.output;
        }
        plan = ReadSeriesPlan(parsed);
        request = SeriesRequestOf(parsed, plan);
        if (!parsed.at.empty()) {
            light.atNm = WavelengthOf(parsed.at);
        }
        sourceOptions = ReadSourceOptions(parsed);
    } catch (const UsageError& error) {
        ExpectPromise(Target, *error.what() != '\0', "a usage error without a message");
        return 0;
    }
    CheckTimes(parsed.times, request.times);

    // Bounded JCAMP-DX tables: the command and the dialog read the files only once these have read them.
    request.beforeOptions.maxTablePoints = FuzzTablePoints;
    request.seriesOptions.maxTablePoints = FuzzTablePoints;
    sourceOptions.maxTablePoints = FuzzTablePoints;
    std::optional<LightSource> source;
    if (!parsed.source.empty()) {
        try {
            source = ReadLightSource(bytes[files.source], files.source, sourceOptions, parsed.sourceQuantity);
        } catch (const std::exception& error) {
            ExpectError(error);
            return 0;
        }
        light.source = source->Spectrum();
    }
    std::optional<SeriesInput> input;
    try {
        input =
            ReadSeriesInput(request, [&](const std::string& name) { return std::string(bytes.at(name)); });
    } catch (const std::exception& error) {
        ExpectError(error);
        SetupArithmetic();
        return 0;
    }
    CheckInput(request, *input);

    std::optional<SeriesResult> result;
    try {
        result = SeriesFigures(input->before, input->beforeName, input->series, plan.grid, light);
    } catch (const std::exception& error) {
        ExpectError(error);
        SetupArithmetic();
    }
    CheckFigures(*input, plan.grid, light, result);
    if (result) {
        CheckTable(*result, light.source.has_value(), parsed.decimalMark,
                   SeriesTableText(*result, light.source.has_value(), parsed.decimalMark, "\r\n"));
    }

    if ((bits & 6) != 0) {
        for (const auto& [path, content] : bytes) {
            FuzzScratch::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(content.data()),
                                    content.size());
        }
    }
    if ((bits & 2) != 0) {
        CheckCommand(parsed, result, light.source.has_value());
    }
    if ((bits & 4) != 0 && parsed.importOptions.empty()) {
        CheckDialog(parsed, request, light, result);
    }
    SetupArithmetic();
    return 0;
}
