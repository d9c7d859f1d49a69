// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchArguments.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace {

int ParseJobs(const std::string& text) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1) {
        throw UsageError("-j takes a whole number of at least 1, not '" + text + "'");
    }
    return jobs;
}

bool IsImportOption(const std::string& arg) {
    return arg == "--columns" || arg == "--spectrum" || arg == "--block" || arg == "--x-unit" ||
           arg == "--y-unit" || arg == "--conc-path" || arg == "--scale" || arg == "--grid";
}

bool IsSourceOption(const std::string& arg) {
    return arg == "--source-columns" || arg == "--source-spectrum" || arg == "--source-block" ||
           arg == "--source-x-unit";
}

// One option as written, split as getopt splits it: "--from=400" -> {"--from", "400"}, "-j2" -> {"-j", "2"},
// "--from" -> {"--from", nothing}. Only -o and -j take a value glued to them; "-hx" stays whole and is
// unknown.
struct WrittenOption {
    std::string name;
    std::optional<std::string> value;
};

WrittenOption SplitOption(const std::string& arg) {
    if (arg.starts_with("--")) {
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            return {arg, std::nullopt};
        }
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    if (arg.size() > 2 && (arg[1] == 'o' || arg[1] == 'j')) {
        return {arg.substr(0, 2), arg.substr(2)};
    }
    return {arg, std::nullopt};
}

// The one name of an option known under two: "--output" -> "-o", "--block" -> "--spectrum".
std::string OptionKey(const std::string& name) {
    if (name == "--output") {
        return "-o";
    }
    if (name == "--jobs") {
        return "-j";
    }
    if (name == "--block") {
        return "--spectrum";
    }
    if (name == "--source-block") {
        return "--source-spectrum";
    }
    return name;
}

// Options that take one value, each given once; an import option once for each of its prefixes. `seen`
// maps each given option (and prefix) to the name it was first given under.
void CheckGivenOnce(std::map<std::string, std::string>& seen, const std::string& name,
                    const std::string& value, bool import) {
    std::string prefix;
    if (import && IsImportOption(name)) {
        prefix = value.starts_with("before:") ? "before:" : value.starts_with("after:") ? "after:" : "";
    }
    const auto [at, fresh] = seen.emplace(OptionKey(name) + " " + prefix, name);
    if (fresh) {
        return;
    }
    std::string message = at->second == name
                              ? "option '" + name + "' is given twice"
                              : "options '" + at->second + "' and '" + name + "' are one option, given twice";
    if (import && IsImportOption(name)) {
        message += prefix.empty() ? " without before: or after:" : " with " + prefix;
        message += "; give it once without a prefix, once with before: and once with after:";
    } else {
        message += "; it takes one value";
    }
    throw UsageError(message);
}

} // namespace

BatchArguments ParseBatchArguments(const std::vector<std::string>& args) {
    BatchArguments parsed;
    if (args.empty()) {
        throw UsageError("missing command: table, results, import, weighted or series");
    }
    std::size_t i = 0;
    const std::string& command = args[i++];
    if (command == "--help" || command == "-h") {
        parsed.command = BatchArguments::Command::Help;
        return parsed;
    }
    if (command == "--version") {
        parsed.command = BatchArguments::Command::Version;
        return parsed;
    }
    if (command == "table") {
        parsed.command = BatchArguments::Command::Table;
    } else if (command == "results") {
        parsed.command = BatchArguments::Command::Results;
    } else if (command == "import") {
        parsed.command = BatchArguments::Command::Import;
    } else if (command == "weighted") {
        parsed.command = BatchArguments::Command::Weighted;
    } else if (command == "series") {
        parsed.command = BatchArguments::Command::Series;
    } else {
        throw UsageError("unknown command '" + command + "': use table, results, import, weighted or series");
    }
    const bool results = parsed.command == BatchArguments::Command::Results;
    const bool import = parsed.command == BatchArguments::Command::Import;
    const bool series = parsed.command == BatchArguments::Command::Series;
    // The commands that read a light source, and those that read instrument files with the import options.
    const bool lit = parsed.command == BatchArguments::Command::Weighted || series;
    const bool importing = import || series;
    std::map<std::string, std::string> given;
    bool optionsEnded = false;
    while (i < args.size()) {
        const std::string& arg = args[i++];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            parsed.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto [name, glued] = SplitOption(arg);
        const bool flag = name == "--help" || name == "-h" ||
                          (lit && (name == "--photons" || name == "--power" || name == "--strict")) ||
                          (import && name == "--list");
        if (flag && glued) {
            throw UsageError("option '" + name + "' takes no value");
        }
        if (name == "--help" || name == "-h") {
            parsed.command = BatchArguments::Command::Help;
            return parsed;
        }
        if (lit && (name == "--photons" || name == "--power")) {
            const SourceQuantity quantity =
                name == "--power" ? SourceQuantity::Power : SourceQuantity::PhotonFlux;
            if (parsed.sourceQuantity && *parsed.sourceQuantity != quantity) {
                throw UsageError("--photons and --power cannot both be given");
            }
            parsed.sourceQuantity = quantity;
            continue;
        }
        if (import && name == "--list") {
            parsed.list = true;
            continue;
        }
        if (lit && name == "--strict") {
            parsed.strict = true;
            continue;
        }
        const bool takesValue =
            name == "-o" || name == "--output" ||
            (import ? IsImportOption(name)
                    : name == "--decimal-mark" || (!series && (name == "-j" || name == "--jobs")) ||
                          (results && (name == "--from" || name == "--to" || name == "--step")) ||
                          (lit && (name == "--source" || IsSourceOption(name))) ||
                          (series && (IsImportOption(name) || name == "--at" || name == "--times" ||
                                      name == "--time-unit")));
        if (!takesValue) {
            throw UsageError("unknown option '" + name + "'");
        }
        if (!glued && i == args.size()) {
            throw UsageError("option '" + name + "' needs a value");
        }
        const std::string value = glued ? *glued : args[i++];
        CheckGivenOnce(given, name, value, importing);
        if (name == "-o" || name == "--output") {
            if (value.empty()) {
                throw UsageError("-o needs a file or folder name");
            }
            parsed.output = value;
        } else if ((importing && IsImportOption(name)) || IsSourceOption(name)) {
            parsed.importOptions.emplace_back(name, value);
        } else if (name == "--source") {
            if (value.empty()) {
                throw UsageError("--source needs a file name");
            }
            parsed.source = value;
        } else if (name == "--decimal-mark") {
            parsed.decimalMark = DecimalMarkFromOption(value);
        } else if (name == "--at") {
            parsed.at = value;
        } else if (name == "--times") {
            parsed.times = value;
        } else if (name == "--time-unit") {
            parsed.timeUnit = value;
        } else if (name == "-j" || name == "--jobs") {
            parsed.jobs = ParseJobs(value);
        } else if (name == "--from") {
            parsed.from = value;
        } else if (name == "--to") {
            parsed.to = value;
        } else {
            parsed.step = value;
        }
    }
    if (parsed.inputs.empty()) {
        throw UsageError(importing ? "no instrument file given" : "no spectrum file given");
    }
    if (import && !parsed.list && parsed.inputs.size() > 2) {
        throw UsageError("import takes one or two instrument files: BEFORE [AFTER]");
    }
    if (parsed.command == BatchArguments::Command::Weighted && parsed.source.empty()) {
        throw UsageError("weighted needs a light source: --source FILE");
    }
    if (series) {
        if (parsed.source.empty() == parsed.at.empty()) {
            throw UsageError(parsed.source.empty()
                                 ? "series needs a light source (--source FILE) or a wavelength (--at NM)"
                                 : "series takes a light source (--source) or a wavelength (--at), not both");
        }
        if (parsed.source.empty() && parsed.sourceQuantity) {
            throw UsageError("--photons and --power say what a light source gives: they need --source");
        }
        if (parsed.inputs.size() > 2 && parsed.times.empty()) {
            throw UsageError("a series of several files needs the time of each: --times T1,T2,...");
        }
    }
    return parsed;
}

std::string BatchHelpText() {
    return "Usage: absinhib-batch table SPECTRUM... [-o OUT] [OPTIONS]\n"
           "  or:  absinhib-batch results SPECTRUM... [--from NM] [--to NM] [--step N] [-o OUT] [OPTIONS]\n"
           "  or:  absinhib-batch import BEFORE [AFTER] [-o SPECTRUM] [IMPORT OPTIONS]\n"
           "  or:  absinhib-batch import --list FILE... [-o LIST] [IMPORT OPTIONS]\n"
           "  or:  absinhib-batch weighted --source FILE [--photons|--power] SPECTRUM... [-o OUT] [OPTIONS]\n"
           "  or:  absinhib-batch series (--source FILE | --at NM) [--times LIST] BEFORE [SERIES...] [-o "
           "OUT]\n"
           "Compute the absorption-inhibition table of each spectrum file (wavelength in nm, absorbance\n"
           "before irradiation, absorbance at saturation) and write it as tab-separated text, byte for\n"
           "byte as the absinhib window's File > Save (table) or save_results (results) would.\n"
           "Or make such a spectrum file from instrument files (import), or weigh each table by the\n"
           "spectrum of a light source (weighted), or follow the effect over a series of spectra\n"
           "taken during irradiation (series).\n"
           "\n"
           "Commands:\n"
           "  table             the whole ten-column table\n"
           "  results           six columns at the wavelengths FROM, FROM + STEP, ... up to TO\n"
           "  import            read the spectrum before irradiation (BEFORE) and the one at saturation\n"
           "                    (AFTER) from instrument files (see Instrument files below), bring both to\n"
           "                    nm and absorbance, put them on one wavelength grid and write the spectrum\n"
           "                    file; without AFTER, BEFORE holds both: the first spectrum with points and\n"
           "                    the next one, unless --spectrum or --columns choose\n"
           "  import --list     write what each file holds instead, a line for each spectrum: file,\n"
           "                    spectrum, title, x_unit, y_unit, points, from_nm, to_nm (TAB between\n"
           "                    fields, CR LF after each line); a spectrum that cannot be read as it stands\n"
           "                    has no points or range, and its problem goes to standard error as\n"
           "                    \"NAME: spectrum N: PROBLEM\"\n"
           "  weighted          one line of figures for each spectrum file under a light source, after\n"
           "                    a header line: file, from_nm, to_nm, absorbed_before_%,\n"
           "                    pigment_at_saturation_%, solution_at_saturation_%, effect, outside_%\n"
           "                    (see Weighted figures below)\n"
           "  series            the figures over irradiation time: a line for each time of a series of\n"
           "                    spectra, after a header line: time, absorbed_before_%, pigment_%,\n"
           "                    solution_%, effect, effective_time, and outside_% with --source (see\n"
           "                    Series below)\n"
           "\n"
           "Options:\n"
           "  --from NM         first wavelength of results (default 360)\n"
           "  --to NM           last wavelength of results (default 600)\n"
           "  --step N          wavelength step of results, a whole number (default 5); below 1\n"
           "                    or above 10000 it is the nearer of the two, as in the window\n"
           "  -o, --output OUT  the output file; with several inputs, a folder that gets one NAME.tsv\n"
           "                    for each input NAME.txt (default: standard output, one input only);\n"
           "                    for weighted, series and import --list, one file for every input\n"
           "                    (default: standard output)\n"
           "  --decimal-mark C  the decimal separator of written numbers and of --from and --to\n"
           "                    (default \".\", whatever the locale)\n"
           "  -j, --jobs N      process up to N inputs at once (default: one per core, at most 4);\n"
           "                    a single input has its rows computed on N threads\n"
           "  -h, --help        show this help and exit\n"
           "      --version     show the version and exit\n"
           "\n"
           "Instrument files (found by their content; one spectrum of each layout below, from 1):\n"
           "  delimited text in columns  \"nm,Abs\" then \"400,0.5\": ',', ';', TAB or blanks between\n"
           "                    fields, decimal point or comma, title and header lines above the data\n"
           "  pairs of columns  \"Before,,After,\" over \"nm,Abs,nm,Abs\": a spectrum a pair, by its title\n"
           "  y columns under one x  \"nm,Sample 1,Sample 2\": a spectrum a y column, by its header\n"
           "  spectra in rows   \"Sample ID;A260;A280;A320\" over \"DNA 1;0,512;0,498;0,012\" (microvolume\n"
           "                    and plate readers): a spectrum a row, by its label\n"
           "  JCAMP-DX          \"##TITLE=before\" ... \"##XYDATA=(X++(Y..Y))\" or (XY..XY), LINK files of\n"
           "                    several blocks: a spectrum a block with a table, by its ##TITLE\n"
           "  fixed-layout ASCII  the \"PE UV ... ASCII\" or \"PE IR\" export of UV/Vis and IR instrument\n"
           "                    programs: units after #GR, points after #DATA\n"
           "  Text in UTF-8 or UTF-16 (with its byte-order mark, or without one when the text leaves no\n"
           "  doubt) is read alike. A cell that is not a number (OVRFLW, NaN, -) is a missing point, never\n"
           "  interpolated across; a transmittance at or below 0 drops its point with a note; where a later\n"
           "  detector starts below where the earlier one ended, it replaces the overlap. A unit the file\n"
           "  states is read, or refused when it cannot be (then say it with --x-unit or --y-unit); with\n"
           "  none stated, nm and absorbance are read, with a note. A header may have rows of names, units\n"
           "  and descriptions; a line such as \"Technique,Transmission\" or a suffix such as .Transmission\n"
           "  states the y unit where the cells do not.\n"
           "  A number is read only when the file and the number agree on what it is. Refused, with what\n"
           "  was found and what to say: values their unit cannot have in more than 1 % of a spectrum's\n"
           "  points (absorbance -2 to 50, transmittance -5 to 200 %, epsilon -1000 to 10^6, log epsilon\n"
           "  -1 to 6, x 100 nm to 50 um; fewer are dropped with a note, and a unit you give is read as\n"
           "  given); an x axis that is a row index, a time or a temperature; reflectance, Raman,\n"
           "  fluorescence or raw counts as a spectrum (Raman or reflectance as a light source); an\n"
           "  excitation-emission matrix or a plate reader's grid of wells; a binary file (ZIP, PNG, JPEG,\n"
           "  PDF, .xls, HDF5, SPC, SPA). Another axis beside the x (\"Wavenumbers [1/cm]\") is listed as\n"
           "  an axis, and columns that state counts, an intensity or a current are passed over by\n"
           "  default.\n"
           "\n"
           "Import options (a value that starts with before: or after: applies to that spectrum only,\n"
           "as in --x-unit after:1/cm or --spectrum before:2; any other value to both; each option once\n"
           "without a prefix, once with before: and once with after:):\n"
           "  --spectrum WHICH  the spectrum of a file that holds several, in every layout: a number\n"
           "                    from 1 (digits only), or its title, sample name, row label or block\n"
           "                    title; label:TEXT takes TEXT as a title even when it is digits, as in\n"
           "                    --spectrum after:label:60 (default: the first spectrum with points\n"
           "                    that states absorbance, transmittance or epsilon, else one that states\n"
           "                    no y unit)\n"
           "  --block WHICH     another name for --spectrum\n"
           "  --columns X,Y[,Y2]  the x and y columns of delimited text, by number (from 1) or by the\n"
           "                    header's name, whatever --spectrum says; with BEFORE alone, Y2 is the\n"
           "                    column at saturation\n"
           "  --x-unit U        the x unit, whatever the file states: nm, um or 1/cm\n"
           "  --y-unit U        the y unit, whatever the file states: absorbance, transmittance,\n"
           "                    percent-transmittance, epsilon or log-epsilon\n"
           "  --conc-path C     concentration in mol/L times path length in cm, for epsilon and\n"
           "                    log-epsilon\n"
           "  --scale F         multiply the absorbances by F (another path length, a dilution)\n"
           "  --grid FROM:TO:STEP  a regular wavelength grid in nm (default: the before spectrum's\n"
           "                    wavelengths inside the range both spectra cover)\n"
           "  -o, --output SPECTRUM  the spectrum file (default: standard output)\n"
           "  --list            list the spectra of each FILE (any number of them); --columns,\n"
           "                    --x-unit and --y-unit apply to every spectrum, without before: or after:\n"
           "\n"
           "Weighted options:\n"
           "  --source FILE     the light source, read once: wavelength and relative spectral photon\n"
           "                    flux or power per nm, in any layout import reads (the same x units);\n"
           "                    a source over 1/cm is a density per 1/cm and is made per nm; values\n"
           "                    below 0 count as 0; - reads standard input (required)\n"
           "  --photons         the source gives photon flux, whatever its y unit says\n"
           "  --power           the source gives spectral power, whatever its y unit says: the photon\n"
           "                    flux is power times wavelength\n"
           "                    Without either, the source's y unit decides: a photon unit (umol m-2 s-1\n"
           "                    nm-1, photons/s/cm2/nm) means photons, a power unit (W/m2/nm, mW/cm2/nm)\n"
           "                    power, and any other unit, or none, relative photon flux. A note says\n"
           "                    which was read.\n"
           "  --source-columns X,Y  the source's x and y columns, as --columns (default 1,2)\n"
           "  --source-spectrum WHICH  the source's spectrum, as --spectrum\n"
           "  --source-block WHICH  another name for --source-spectrum\n"
           "  --source-x-unit U  the source's x unit, whatever the file states: nm, um or\n"
           "                    1/cm\n"
           "  --strict          fail an input whose figures are impossible (weighted and series): At\n"
           "                    below A0 by more than the noise (0.01, or 2 % of A0), the pigment's share\n"
           "                    above the solution's, an effect above 1; without it the figures are\n"
           "                    written and \"NAME: warning: ...\" goes to standard error\n"
           "\n"
           "Series options (and the import options above, after: meaning the series; --spectrum chooses\n"
           "the before spectrum, and one spectrum of each of several SERIES files):\n"
           "  --source FILE     weigh each time's table by this light source, as weighted does (with\n"
           "                    --photons, --power and the --source-... options)\n"
           "  --at NM           or take each time's figures at this one wavelength (\".\" as decimal\n"
           "                    mark): A0 and At linear between the rows around it\n"
           "  --times LIST      the times of the series in its order, as T1,T2,... (\".\" as decimal\n"
           "                    mark); needed for several SERIES files, or when the labels are not\n"
           "                    numbers (default: each spectrum's label)\n"
           "  --time-unit U     s, min or h: the unit of --times, and of labels whose title states none\n"
           "                    (default s); times are written as given, never converted\n"
           "\n"
           "Series: SERIES is one file whose every spectrum is a time (spectra in rows, y columns or\n"
           "JCAMP-DX blocks), its time the label field titled as a time (\"Time (s)\", \"t/min\") or its\n"
           "only label; or several files of one spectrum each, with --times. Without SERIES, BEFORE's\n"
           "first spectrum is the before spectrum and the start of the run, and its later spectra are\n"
           "the series, timed from the first one's label (a note gives that offset). Each time's\n"
           "spectrum is combined with the before spectrum as import combines the spectrum at\n"
           "saturation, all on one grid: the before spectrum's wavelengths inside the range every\n"
           "spectrum covers (or --grid). Time 0 is the before spectrum (effect 1) unless the series\n"
           "holds a spectrum at 0. effect is pigment_% / absorbed_before_% at that time;\n"
           "effective_time the trapezoid integral of effect from 0 to that time, in the times' unit:\n"
           "how long the pigment would have been irradiated, without the photoproduct's shadow, to\n"
           "absorb the same light. The pigment is taken to keep its absorbance before irradiation\n"
           "(a sensitiser); for a pigment that bleaches, the figures overstate its share.\n"
           "\n"
           "Weighted figures, over the overlap of the table's and the source's wavelengths, by the\n"
           "trapezoid rule on the union of both sets of wavelengths (the table linear in A0 and At\n"
           "between its rows, the source linear between its points):\n"
           "  from_nm, to_nm    the overlap\n"
           "  absorbed_before_%\n"
           "                    the share of the source's photons that the pigment absorbs before\n"
           "                    irradiation (the table's absd_ini, weighted)\n"
           "  pigment_at_saturation_%\n"
           "                    the share the pigment absorbs at saturation (absd-sat)\n"
           "  solution_at_saturation_%\n"
           "                    the share the whole solution absorbs at saturation ((100-T)sat)\n"
           "  effect            pigment_at_saturation_% / absorbed_before_%, not the mean of\n"
           "                    a_sat/a_ini (0 when absorbed_before_% is 0)\n"
           "  outside_%         the share of the source's photons outside the table's range; above\n"
           "                    1 % a note says so\n"
           "Numbers are written as the table writes them, with --decimal-mark; lines end in CR LF.\n"
           "An input whose table cannot be filled or weighed has its error line and no line of figures;\n"
           "when no input has a line, the file of -o is left as it was.\n"
           "\n"
           "A SPECTRUM of \"-\" reads standard input, and so does a BEFORE, AFTER or FILE of \"-\". Errors\n"
           "go to standard error, one line each; the notes of import, weighted and series too, as\n"
           "\"NAME: note: ...\".\n"
           "Exit status: 0 when every input succeeded, 1 when any failed (a file that cannot be read or\n"
           "is refused for what it holds, the light source's among them, or an output that cannot be\n"
           "written; a file refused alone writes nothing to standard output), 2 for a usage error\n"
           "(nothing is read then), an output that is one of the inputs or the light source among them,\n"
           "whatever its name (a link, ./NAME, or NAME.tsv in the -o folder): no input is ever replaced.\n"
           "An option that takes one value is given once, as --opt VALUE or --opt=VALUE (-j2, -oOUT).\n"
           "\n"
           "Examples:\n"
           "  absinhib-batch table spectrum.txt > spectrum.tsv\n"
           "  absinhib-batch results --from 400 --to 500 --step 10 -o out/ run*.txt\n"
           "  absinhib-batch import before.csv after.csv -o spectrum.txt\n"
           "  absinhib-batch import both.csv --columns \"Wavelength (nm),Before,After\" > spectrum.txt\n"
           "  absinhib-batch import pairs.csv --spectrum \"before:Sample A\" --spectrum \"after:Sample B\"\n"
           "  absinhib-batch import plate.txt --spectrum before:label:0 --spectrum after:label:60\n"
           "  absinhib-batch import series.jdx --spectrum before:2 --spectrum after:5 -o spectrum.txt\n"
           "  absinhib-batch import before.jdx after.jdx --x-unit after:1/cm --grid 400:700:1 \\\n"
           "      | absinhib-batch table - > table.tsv\n"
           "  absinhib-batch import before.sp after.sp -o spectrum.txt\n"
           "  absinhib-batch import --list plate.txt series.jdx\n"
           "  absinhib-batch weighted --source led-365nm.txt run*.txt > weighted.tsv\n"
           "  absinhib-batch weighted --source lamp.csv --power --source-columns 1,3 spectrum.txt\n"
           "  absinhib-batch series --source led-365nm.txt series-kinetics.csv > series.tsv\n"
           "  absinhib-batch series --at 450 --time-unit min before.csv run.csv -o series.tsv\n"
           "  absinhib-batch series --at 450 --times 0,30,60 before.jdx t0.jdx t30.jdx t60.jdx\n";
}

char DecimalMarkFromOption(const std::string& value) {
    if (value.size() != 1 || value[0] == '-' || value[0] == '+' || value[0] == 'e' || value[0] == 'E' ||
        (value[0] >= '0' && value[0] <= '9') || static_cast<unsigned char>(value[0]) <= 32 ||
        static_cast<unsigned char>(value[0]) >= 127) {
        throw UsageError("--decimal-mark takes one printable character that is not a digit, sign or E");
    }
    return value[0];
}

void CheckStandardInputOnce(const std::vector<std::string>& inputs) {
    if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
        throw UsageError("standard input (-) can be read only once");
    }
}
