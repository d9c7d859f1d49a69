// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as getopt reads it: values glued to their option, options of one value given once.
#include "batch/BatchArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Command = BatchArguments::Command;

// Compares member by member, so a failure shows which argument differs. A member added to
// BatchArguments needs its own line here, or a difference in it goes unnoticed.
void ExpectSame(const BatchArguments& parsed, const BatchArguments& expected) {
    EXPECT_EQ(parsed.command, expected.command);
    EXPECT_EQ(parsed.inputs, expected.inputs);
    EXPECT_EQ(parsed.output, expected.output);
    EXPECT_EQ(parsed.from, expected.from);
    EXPECT_EQ(parsed.to, expected.to);
    EXPECT_EQ(parsed.step, expected.step);
    EXPECT_EQ(parsed.decimalMark, expected.decimalMark);
    EXPECT_EQ(parsed.jobs, expected.jobs);
    EXPECT_EQ(parsed.importOptions, expected.importOptions);
    EXPECT_EQ(parsed.list, expected.list);
    EXPECT_EQ(parsed.source, expected.source);
    EXPECT_EQ(parsed.sourceQuantity, expected.sourceQuantity);
}

} // namespace

// The whole result is compared with defaults plus the expected changes, so an option that also
// alters some other member fails too. The cases cover a value glued to a short option, after "=",
// or as the next argument, options before and after the inputs, and "--", after which "-o" and
// "--to" are plain file names.
TEST(BatchArguments, ValuesAsGetoptReadsThem) {
    // Each case's expected arguments: the defaults with the command, the inputs and what `set` changes.
    using Set = void (*)(BatchArguments&);
    // The lambdas capture nothing, so they convert to the function pointer type Set and can stand
    // in the table beside the arguments they belong to.
    const struct {
        std::vector<std::string> args;
        Command command;
        std::vector<std::string> inputs;
        Set set;
    } cases[] = {
        {{"table", "-j2", "a.txt"}, Command::Table, {"a.txt"}, [](BatchArguments& a) { a.jobs = 2; }},
        {{"table", "--jobs=2", "a.txt"}, Command::Table, {"a.txt"}, [](BatchArguments& a) { a.jobs = 2; }},
        {{"table", "a.txt", "--jobs", "2"}, Command::Table, {"a.txt"}, [](BatchArguments& a) { a.jobs = 2; }},
        {{"table", "-oout.tsv", "a.txt"},
         Command::Table,
         {"a.txt"},
         [](BatchArguments& a) { a.output = "out.tsv"; }},
        {{"table", "--output=out/", "a.txt", "b.txt"},
         Command::Table,
         {"a.txt", "b.txt"},
         [](BatchArguments& a) { a.output = "out/"; }},
        // Only the first "=" splits; the value may hold more, or start with "-".
        {{"results", "--from=400", "--to=-5", "--step=1=2", "--decimal-mark=,", "-"},
         Command::Results,
         {"-"},
         [](BatchArguments& a) {
             // The range and the step are kept as text at this stage, which is why "1=2" gets
             // through the parser although it is no number. The decimal mark is already a single
             // character here.
             a.from = "400";
             a.to = "-5";
             a.step = "1=2";
             a.decimalMark = ',';
         }},
        {{"results", "--from", "-400", "--", "-o", "--to"},
         Command::Results,
         {"-o", "--to"},
         [](BatchArguments& a) { a.from = "-400"; }},
        {{"weighted", "--source=led.txt", "--source-block=2", "--source-x-unit=1/cm", "--power", "a.txt"},
         Command::Weighted,
         {"a.txt"},
         [](BatchArguments& a) {
             // The options that say how to read the source file are collected under their full
             // names with unread values, in the order given. The source's name and its quantity
             // have members of their own and do not appear in the list.
             a.importOptions = {{"--source-block", "2"}, {"--source-x-unit", "1/cm"}};
             a.source = "led.txt";
             a.sourceQuantity = SourceQuantity::Power;
         }},
        // Each import option once bare, once with before: and once with after:, kept in the order given.
        {{"import", "a.csv", "--spectrum", "before:1", "--block=after:2", "--spectrum", "3", "--scale", "2",
          "--scale", "after:0.5", "--x-unit=after:1/cm", "--grid=400:700:1"},
         Command::Import,
         {"a.csv"},
         [](BatchArguments& a) {
             // The prefixes before: and after: stay part of the value, and "--block" is stored as
             // "--block", not as "--spectrum". Whatever reads this list has to split off the
             // prefix and treat the two names alike.
             a.importOptions = {{"--spectrum", "before:1"}, {"--block", "after:2"},
                                {"--spectrum", "3"},        {"--scale", "2"},
                                {"--scale", "after:0.5"},   {"--x-unit", "after:1/cm"},
                                {"--grid", "400:700:1"}};
         }},
        {{"import", "--list", "a.csv", "-olist.tsv", "--columns=1,2"},
         Command::Import,
         {"a.csv"},
         [](BatchArguments& a) {
             // "-olist.tsv" stands behind the input and is still read as an option. "--list" sets
             // a flag and is not added to importOptions.
             a.output = "list.tsv";
             a.importOptions = {{"--columns", "1,2"}};
             a.list = true;
         }},
    };
    for (const auto& c : cases) {
        // The cases have no label, so the joined arguments serve to name the one that fails.
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        // A usage error is caught here and reported as a failure of this case; if it escaped, the
        // remaining cases would not run.
        try {
            BatchArguments expected;
            expected.command = c.command;
            expected.inputs = c.inputs;
            c.set(expected);
            ExpectSame(ParseBatchArguments(c.args), expected);
        } catch (const UsageError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Repetition is judged by option, not by spelling or value: "-ox" with "--output=y" is one option
// given twice, and "--to 500 --to 500" is refused although both values agree. The message names
// both spellings when they differ, without their glued values. Other cases cover a value given to
// a flag, a missing or empty value, and options that belong to another command.
TEST(BatchArguments, UsageErrors) {
    const std::string once = "; it takes one value";
    // An import option may occur up to three times: bare, with before: and with after:. Only a
    // second use with the same prefix is an error, so "--scale 2 --scale 3" fails while "--scale 2
    // --scale after:0.5" is accepted in the test above.
    const std::string prefixes = "; give it once without a prefix, once with before: and once with after:";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"table", "-o", "x", "-o", "y", "a.txt"}, "option '-o' is given twice" + once},
        {{"table", "-ox", "--output=y", "a.txt"},
         "options '-o' and '--output' are one option, given twice" + once},
        {{"table", "-j1", "--jobs", "2", "a.txt"},
         "options '-j' and '--jobs' are one option, given twice" + once},
        {{"table", "--decimal-mark=,", "--decimal-mark", ",", "a.txt"},
         "option '--decimal-mark' is given twice" + once},
        {{"results", "--from", "400", "--from=410", "a.txt"}, "option '--from' is given twice" + once},
        {{"results", "--to", "500", "--to", "500", "a.txt"}, "option '--to' is given twice" + once},
        {{"results", "--step", "5", "--step", "10", "a.txt"}, "option '--step' is given twice" + once},
        {{"weighted", "--source", "a", "--source", "b", "a.txt"}, "option '--source' is given twice" + once},
        {{"weighted", "--source", "a", "--source-spectrum", "1", "--source-block", "2", "a.txt"},
         "options '--source-spectrum' and '--source-block' are one option, given twice" + once},
        {{"weighted", "--source", "a", "--source-columns", "1,2", "--source-columns=1,3", "a.txt"},
         "option '--source-columns' is given twice" + once},
        {{"weighted", "--source", "a", "--source-x-unit", "nm", "--source-x-unit", "nm", "a.txt"},
         "option '--source-x-unit' is given twice" + once},
        {{"import", "a.csv", "--spectrum", "before:1", "--block", "before:2"},
         "options '--spectrum' and '--block' are one option, given twice with before:" + prefixes},
        {{"import", "a.csv", "--x-unit", "after:nm", "--x-unit=after:1/cm"},
         "option '--x-unit' is given twice with after:" + prefixes},
        {{"import", "a.csv", "--scale", "2", "--scale", "3"},
         "option '--scale' is given twice without before: or after:" + prefixes},
        {{"import", "a.csv", "--columns", "1,2", "--y-unit", "absorbance", "--columns", "1,3"},
         "option '--columns' is given twice without before: or after:" + prefixes},
        {{"weighted", "--source", "a", "--photons=yes", "a.txt"}, "option '--photons' takes no value"},
        {{"import", "--list=yes", "a.csv"}, "option '--list' takes no value"},
        {{"table", "--help=yes"}, "option '--help' takes no value"},
        {{"table", "-hx", "a.txt"}, "unknown option '-hx'"},
        {{"table", "--bogus=1", "a.txt"}, "unknown option '--bogus'"},
        {{"table", "--from=400", "a.txt"}, "unknown option '--from'"},
        {{"import", "a.csv", "-j2"}, "unknown option '-j'"},
        {{"table", "--output=", "a.txt"}, "-o needs a file or folder name"},
        {{"table", "-j0", "a.txt"}, "-j takes a whole number of at least 1, not '0'"},
        {{"table", "a.txt", "-o"}, "option '-o' needs a value"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        try {
            ParseBatchArguments(c.args);
            // Reached only when the parser returns normally, so arguments that are wrongly
            // accepted count as a failure.
            ADD_FAILURE() << "no usage error";
        } catch (const UsageError& error) {
            // The full text is compared, so a change of wording in the parser has to be made in
            // the table as well.
            EXPECT_EQ(error.what(), c.error);
        }
    }
}
