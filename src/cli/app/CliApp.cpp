/*
 * Builds the command line with CLI11, parses it and hands the chosen command to its Run function,
 * turning whatever happens into an exit code. The Add functions register options that write, by
 * reference or through small callbacks, into one Commands object, which must therefore exist
 * before parsing and stay where it is until the command has run. Validators rewrite words such as
 * "midp" into numbers, which CLI11 then converts to enums or ints. What depends on the loaded
 * scale, such as its group or grouping column, waits for RunWithScale after the parse. ParseAndRun
 * maps exceptions to exit codes, and RunCli flushes standard output last.
 */
#include "cli/app/CliApp.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/app/ScaleChoice.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/commands/BatchCommand.hpp"
#include "cli/commands/NormsCommand.hpp"
#include "cli/commands/OptionWords.hpp"
#include "cli/commands/ReportCommand.hpp"
#include "cli/commands/TableCommand.hpp"
#include "cli/formats/DataFormat.hpp"
#include "study/ArgumentNames.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

// Bad arguments found by the parser and choices refused afterwards, once the scale is looked up,
// both end with this code.
constexpr int UsageExit = 2;
constexpr int OutputFailedExit = 2;
// For exceptions that reach ParseAndRun while a command runs, memory exhaustion among them; bad
// arguments get UsageExit instead.
constexpr int InternalErrorExit = 3;

constexpr const char* ToolDescription =
    "Converts raw scores on the DASS, DASS-21, HADS, PANAS and sAD into percentile ranks with\n"
    "interval estimates, with the norms, entry rules, engines and report of the Varnel_PRs worksheet;\n"
    "any other scale with its normative frequency tables in a norms file (--norms, varnel-score norms).";
// The figures follow from halving: 100 / 2^15 is about 0.003, so the middle of the last range is
// within 0.0015 percent. At N = 8,192, log2 N is 13 and 13 + 2 gives the same 15 halvings; at
// 1,000,000, log2 N rounds up to 20, which gives 22.
constexpr const char* LimitSearchNote =
    "Interval limits are found by 15 halvings of the range from 0 to 100 percent (to within\n"
    "about 0.0015 percent) for a normative sample of up to 8,192 people, every built-in scale\n"
    "among them. A larger sample of N people takes ceil(log2 N) + 2 halvings\n"
    "(22 at N = 1,000,000, 26 at 10,000,000), so that its narrow intervals near the ends\n"
    "neither collapse to one point nor leave out their percentile rank.";
// Printed in the main help under the options. The numbers are written out by hand, so a change to
// the exit constants above has to be made here too.
constexpr const char* ExitCodes =
    "Exit codes: 0 done; 1 batch rows with errors (see their error column); 2 bad entries,\n"
    "an unusable input file, output that cannot be written, or bad arguments; 3 an unexpected\n"
    "failure inside the tool, such as running out of memory (its message on standard error).";

// Width of the option names' column in the help. The descriptions below carry their own line
// breaks, chosen by hand for the room left beside it, so a wider column calls for breaking them
// anew.
constexpr std::size_t HelpNameWidth = 34;

// Options that every command shares.
struct Choices {
    // Gathers what --scale, --norms, --gender and --group say; ChosenScale and ChosenGroup turn it
    // into a scale and a group after the parse.
    ScaleChoice scale;
    // This default and the level's hold when the option is absent, and the help texts in
    // AddInterval name both as defaults.
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
};

// Accepts the names of `keys` in any case and hands on the value's number.
template <typename Value>
CLI::Validator NamedChoice(const std::map<std::string, Value>& keys, std::string names) {
    // The map is captured by reference and read again at parse time, long after this function has
    // returned, so callers must pass one that lives on, as the function-local statics below do.
    // The list of names is copied. The empty description keeps CLI11 from adding text to the type
    // name shown in the help.
    return CLI::Validator(
        [&keys, names](std::string& text) -> std::string {
            // Only the typed text is lowered, so a map key with a capital letter could not be
            // matched.
            const auto found = keys.find(ToLowerAscii(text));
            if (found == keys.end()) {
                return "\"" + text + "\" is not one of " + names;
            }
            // CLI11 converts the option's text after the validator has run, so the word is
            // replaced by its number: with DelimiterKeys "semicolon" becomes "59", which the
            // option's int callback then receives.
            text = std::to_string(static_cast<int>(found->second));
            return {};
        },
        "", "");
}

// Accepts what the core's rule resolves and hands on the value's number; a
// refusal is worded as NamedChoice words it.
template <typename Value>
CLI::Validator ResolvedChoice(Resolved<Value> (*resolve)(std::string_view)) {
    // Resolved holds either a value or an ArgumentRecord saying why the text was refused.
    // Returning a non-empty string makes CLI11 reject the argument with that text, and an empty
    // one accepts it.
    return CLI::Validator(
        [resolve](std::string& text) -> std::string {
            const Resolved<Value> resolved = resolve(text);
            if (const auto* error = std::get_if<ArgumentRecord>(&resolved)) return OptionWords(*error);
            text = std::to_string(static_cast<int>(std::get<Value>(resolved)));
            return {};
        },
        "", "");
}

// --scale or --norms, one of the two (checked once parsed: CheckScaleChosen).
void AddScale(CLI::App& command, Choices& choices) {
    // Neither this option nor --norms is marked as required, because CLI11 would then complain
    // about one of them alone; CheckScaleChosen judges the pair.
    command.add_option("--scale", choices.scale.builtIn, "Built-in scale: " + ScaleKeyList(" or "))
        ->type_name("SCALE")
        ->transform(ResolvedChoice(&ResolveScaleKey));
    // Only the file's name is stored here. The scale is obtained in RunWithScale, so a norms file
    // that is refused there does not count as a parse error.
    command
        .add_option_function<std::string>(
            "--norms", [&choices](const std::string& file) { choices.scale.normsFile = file; },
            "In place of --scale: a scale of your own with its norms,\n"
            "from a norms file (varnel-score norms export/build)")
        ->type_name("FILE");
}

// Exactly one of --scale and --norms, with a message that says so.
void CheckScaleChosen(const CLI::App& command) {
    // CLI11's count throws for an option the command does not have, so this may be called only for
    // commands set up with AddScale. The ValidationErrors below are ParseErrors, which lets the
    // caller's handler treat them like a mistyped option.
    const bool builtIn = command.count("--scale") > 0;
    const bool file = command.count("--norms") > 0;
    if (!builtIn && !file) {
        throw CLI::ValidationError("--scale or --norms is required: a built-in scale (" + ScaleKeyList(", ") +
                                   ") or a norms file");
    }
    if (builtIn && file) {
        throw CLI::ValidationError("--scale and --norms exclude each other: give one of the two");
    }
}

void AddGroup(CLI::App& command, Choices& choices) {
    // The gender is resolved to an enum while parsing, since its words are fixed. The group stays
    // text, because its labels and codes belong to a scale that is not known yet; ChosenGroup
    // settles both later. Report and table use these options, while batch takes the group of each
    // row from a column.
    command
        .add_option_function<int>(
            "--gender", [&choices](int gender) { choices.scale.gender = static_cast<PatientGender>(gender); },
            "Gender for the HADS norms: female or male (f, m); the\nsame as --group")
        ->type_name("GENDER")
        ->transform(ResolvedChoice(&ResolveGender));
    command
        .add_option_function<std::string>(
            "--group", [&choices](const std::string& group) { choices.scale.group = group; },
            "The normative group, where the scale has groups: a\n"
            "group's label or one of its codes, any case (the HADS:\n"
            "female, male, f or m)")
        ->type_name("NAME");
}

void AddInterval(CLI::App& command, Choices& choices) {
    // The option writes straight into the shared choices, so a command that is given neither
    // option runs with the defaults of Choices.
    command.add_option("--method", choices.method, "Interval method: bayesian (default), classical or midp")
        ->type_name("METHOD")
        ->transform(ResolvedChoice(&ResolveMethod));
    // The level passes through the same validator as the enums, with int as the value type, so an
    // accepted level is written back as its number and converted from that.
    command.add_option("--level", choices.level, "Interval level in percent: 95 (default) or 90")
        ->type_name("LEVEL")
        ->transform(ResolvedChoice<int>(&ResolveLevel));
}

// Report has no csv form, so its map is kept apart from the table's. Being static, it stays valid
// for the reference that NamedChoice keeps.
const std::map<std::string, OutputFormat>& ReportFormatKeys() {
    static const std::map<std::string, OutputFormat> Keys = {{"text", OutputFormat::Text},
                                                             {"json", OutputFormat::Json}};
    return Keys;
}

const std::map<std::string, OutputFormat>& TableFormatKeys() {
    static const std::map<std::string, OutputFormat> Keys = {
        {"text", OutputFormat::Text}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};
    return Keys;
}

// The targets of all options of all commands. Exactly one command runs, so commands can share
// fields such as choices, output and threads without one overwriting another's value. The options
// hold references into this object, so it must not be copied or moved between registration and
// use.
struct Commands {
    Choices choices;
    ReportOptions report;
    bool suppress = false;
    BatchOptions batch;
    // Shared by batch, norms export and norms build. Whether the option was given is asked of the
    // command by count, not read from an empty string here.
    std::string output;
    std::string inputEncoding;
    // Kept apart from the batch options, because the column key it stands for is the scale's
    // grouping, known only once the scale is loaded.
    std::string groupColumn;
    OutputFormat tableFormat = OutputFormat::Text;
    // The option's range starts at 1, so 0 can be reached only by leaving it out.
    unsigned threads = 0;  // 0: the context's
    NormsBuildOptions build;
    // These point to subcommands that the CLI::App in ParseAndRun owns. Each is set by its Add
    // function, and the code after the parse dereferences them without a null check, so all the
    // Add functions must have run.
    CLI::App* reportCommand = nullptr;
    CLI::App* batchCommand = nullptr;
    CLI::App* tableCommand = nullptr;
    CLI::App* exportCommand = nullptr;
    CLI::App* buildCommand = nullptr;
};

void AddReport(CLI::App& app, Commands& commands) {
    CLI::App* report = app.add_subcommand("report", "Print the report the worksheet gives for one case");
    AddScale(*report, commands.choices);
    // Taken as one piece of text and not split here, so that an empty score between two commas
    // survives as a blank field.
    report
        ->add_option("--scores", commands.report.scores,
                     "Raw scores in field order, comma-separated: A,B for\n"
                     "two-subscale scales, A,B,C for the DASS forms; an empty\n"
                     "score (12,,20) is a blank field")
        ->required()
        ->type_name("A,B[,C]");
    AddGroup(*report, commands.choices);
    AddInterval(*report, commands.choices);
    // Bound to no variable, since listing is the default anyway. The flag exists so that it can be
    // given explicitly, and so that giving it together with --suppress is refused.
    CLI::Option* list =
        report->add_flag("--list")->description("List the normative summary statistics (default)");
    CLI::Option* suppress =
        report->add_flag("--suppress", commands.suppress, "Leave out the summary statistics");
    list->excludes(suppress);
    report
        ->add_option("--notes", commands.report.notes,
                     "User's notes; every line break in TEXT starts a new notes\n"
                     "line. Long lines are printed as they are: unlike the\n"
                     "worksheet's notes field, nothing wraps them")
        ->type_name("TEXT");
    report
        ->add_option("--format", commands.report.format,
                     "text (the worksheet's report, the default) or json (one\n"
                     "object: scale, method, level and per subscale raw, counts,\n"
                     "PR and limits in percent; error instead for bad entries)")
        ->type_name("FORMAT")
        ->transform(NamedChoice(ReportFormatKeys(), "text, json"));
    report->footer(
        "Bad entries print the worksheet's message to standard error (with --format json, an object\n"
        "holding it in error, to standard output) and exit with 2.");
    commands.reportCommand = report;
}

// The formats a result can be written in, fewer than those DataFormatKeys offers for reading:
// zsav, por, sas7bdat and xpt are inputs only.
const std::map<std::string, DataFormat>& WritableFormatKeys() {
    static const std::map<std::string, DataFormat> Keys = {
        {"csv", DataFormat::Csv}, {"sav", DataFormat::Sav}, {"dta", DataFormat::Dta}};
    return Keys;
}

// Shown below the options of batch. It spells out option names, format names and limits by hand,
// so a change to WritableFormatKeys, DelimiterKeys or an option's name needs its counterpart here.
constexpr const char* BatchFooter =
    "Score columns are found by name, case ignored: depression, anxiety and stress (DASS forms),\n"
    "positive and negative (PANAS); the HADS also needs a gender column (female, male, f or m;\n"
    "in a statistical file also a code labelled Female or Male). A study's own names are given\n"
    "with --column, one for each column: --column depression=dass_d --column gender=sex.\n"
    "A scale from a norms file (--norms) reads the columns named by its subscales' keys and,\n"
    "where it has groups, the column named as its grouping; --group-column names another.\n"
    "Every input column is carried through, followed by <slot>_raw, <slot>_pr, <slot>_lower and\n"
    "<slot>_upper for every slot of the scale, GPD included (percent, four decimals, a point as\n"
    "decimal separator), and error; --prefix puts a text before each of these names, so that\n"
    "a study with two scales is scored in two passes (--prefix hads_, then --prefix dass_).\n"
    "\n"
    "A score cell without any digit is a blank field: empty, blanks and the missing-value codes\n"
    "., -, -., NA and N/A; so are system- and user-missing values of a statistical file, and NA,\n"
    "N/A, . or - as gender is no gender. A score with a fraction is cut to a whole number (10.99\n"
    "scores as 10), as in the worksheet. A row with a bad score gets the worksheet's message for\n"
    "that field in error and the other fields scored; the composite, which needs every field,\n"
    "stays empty. A missing or unknown HADS gender leaves the whole row unscored. The exit code\n"
    "is 1 when some row has an error. At the end one line on standard error counts the rows\n"
    "read, scored in full, with a blank field and with an error, and the fractional scores cut\n"
    "(--quiet leaves it out); on a terminal a progress bar shows while a long run works.\n"
    "\n"
    "Formats, by content where a statistical package's file says what it is (a note tells when\n"
    "that overrules the extension), else by extension (or --input-format, --output-format):\n"
    ".csv; SPSS .sav, .zsav and .por; Stata .dta; SAS .sas7bdat and .xpt. Portable files saved\n"
    "by PSPP are among those that cannot be read: save them as .sav in PSPP. A CSV file is\n"
    "separated by commas, or by semicolons or tabs where its header row has no comma\n"
    "(--delimiter names it); a spreadsheet's UTF-16 \"Unicode text\" is refused. The output is\n"
    ".csv (separated as the input was), .sav or .dta (another extension is refused unless\n"
    "--output-format names the format); a .sav or .dta output keeps every column's type, width,\n"
    "labels, value labels and missing values, and labels the new columns.\n"
    "Stata has no user-missing values: written to .dta, each user-missing code that occurs becomes a\n"
    "tagged missing value (.a, .b, ...) labelled with the code and its label (\"99 Not answered\"); a\n"
    "column with more than 26 such codes is refused. SPSS has no tagged missing values: written to\n"
    ".sav, each of Stata's .a to .z (SAS's .A to .Z) that a column holds or labels becomes a\n"
    "user-missing code with its label: in the tags' order, each takes the first of -9, -8 ... -1,\n"
    "-99 ... -91, -999 ... that the column neither holds nor labels (.a -9, .b -8 as a rule). SPSS\n"
    "keeps three such codes for a column: a column that needs more is refused. Stata labels whole\n"
    "numbers only, from -2147483647 to 2147483620: a value label on another number (2.5) is refused,\n"
    "naming the column and the value; a text column's value labels and user-missing values are left\n"
    "out of a .dta, with a warning naming the column. Dates, date-times and times of day go from one\n"
    "package's epoch and format to the other's, to CSV as ISO 8601 (2024-03-15, 2024-03-15T10:30:05,\n"
    "10:30:05), and a CSV column of such cells becomes one; weeks, quarters, durations and the like\n"
    "keep their numbers, with a warning naming the column. A CSV batch is read, scored and written\n"
    "in blocks, so memory stays flat however many rows there are; statistical files are read and\n"
    "written whole. A row longer than 1 MiB, or an input that cannot be read to its end, ends the\n"
    "run with exit code 2.\n"
    "\n"
    "-o FILE appears complete or not at all: an earlier FILE stays as it was when the run fails.\n"
    "It is written first to a hidden temporary file .FILE.XXXXXX beside it (six random characters\n"
    "for XXXXXX), which a signal that ends the run removes: SIGINT, SIGTERM, SIGHUP, SIGQUIT,\n"
    "SIGPIPE, SIGXCPU (a CPU time limit), SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1 and SIGUSR2. SIGKILL\n"
    "cannot be caught: after it such a file may remain, and may be deleted. A file-size limit\n"
    "(ulimit -f) is a failed write. A FILE the user may not write is refused; links are followed\n"
    "as the shell's > follows them.\n"
    "On standard output, rows written before an unusable one stay written.\n"
    "\n"
    "Examples:\n"
    "  varnel-score batch study.sav --scale dass21 -o scored.sav\n"
    "  varnel-score batch study.csv --scale hads --method midp -o scored.csv\n"
    "  varnel-score batch study.sav --scale hads --column depression=HADS_D --column anxiety=HADS_A\n"
    "      --column gender=sex --prefix hads_ -o scored.sav\n"
    "  export.sh | varnel-score batch - --scale sad > scored.csv";

// Both the word and the character itself are accepted, so --delimiter ';' works like --delimiter
// semicolon. The refusal message lists just the words.
const std::map<std::string, char>& DelimiterKeys() {
    static const std::map<std::string, char> Keys = {{"comma", ','}, {",", ','},    {"semicolon", ';'},
                                                     {";", ';'},     {"tab", '\t'}, {"\t", '\t'}};
    return Keys;
}

// "depression=dass_d" into the map, by the core's column-key rule.
void AddColumnPair(ColumnNameMap& names, const std::string& pair) {
    // The first '=' divides the pair, so a column name may contain one itself: "depression=a=b"
    // gives the key depression and the name a=b. Without a '=', with nothing before it or with
    // nothing after it ("depression=" has it at 10 of 11 characters) the pair is refused.
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size()) {
        throw CLI::ValidationError("--column", "\"" + pair + "\" is not KEY=NAME (depression=dass_d)");
    }
    // A returned record means the key was refused and becomes the error's text; no record means
    // the name is now in the map. This runs inside CLI11's parse, so the exception ends up with
    // the other argument errors.
    if (const std::optional<ArgumentRecord> twice =
            AddColumnName(names, std::string_view(pair).substr(0, equals), pair.substr(equals + 1))) {
        throw CLI::ValidationError("--column", OptionWords(*twice));
    }
}

// Batch and norms build share this; input is the name of their positional argument, put into the
// help text. Without the option, format is left as it was, and the reader goes by the file itself.
void AddInputFormat(CLI::App& command, std::optional<DataFormat>& format, const std::string& input) {
    command
        .add_option_function<int>(
            "--input-format", [&format](int chosen) { format = static_cast<DataFormat>(chosen); },
            "Read " + input +
                " as csv, sav, zsav, por, dta, sas7bdat or xpt\n(default: by its extension, else csv)")
        ->type_name("FORMAT")
        ->transform(NamedChoice(DataFormatKeys(), "csv, sav, zsav, por, dta, sas7bdat, xpt"));
}

void AddDelimiter(CLI::App& command, std::optional<char>& delimiter) {
    // Received as an int and cast afterwards, because the validator hands on a character code as
    // digits: a tab arrives as "9", which read as a single character would be the digit nine.
    command
        .add_option_function<int>(
            "--delimiter", [&delimiter](int chosen) { delimiter = static_cast<char>(chosen); },
            "Of a CSV input: comma, semicolon or tab (default: by its\nheader row)")
        ->type_name("DELIMITER")
        ->transform(NamedChoice(DelimiterKeys(), "comma, semicolon, tab"));
}

// The cap keeps a mistyped count from asking for a thread per row.
constexpr unsigned MaxThreads = 1024;

void AddThreads(CLI::App& command, unsigned& threads) {
    // Values outside the range are refused rather than clipped. The empty description keeps CLI11
    // from adding its own range text to the N in the help, where the wording above already gives
    // it.
    command
        .add_option("--threads", threads,
                    "Threads to score with, 1 to 1024 (default: the CPUs this\n"
                    "process may use); fewer where the system starts no more")
        ->type_name("N")
        ->check(CLI::Range(1U, MaxThreads).description(""));
}

void AddBatch(CLI::App& app, Commands& commands) {
    CLI::App* batch = app.add_subcommand("batch", "Score every row of a CSV, SPSS, Stata or SAS file");
    batch
        ->add_option("input", commands.batch.input,
                     "Data file with a header row or named variables; - reads\nstandard input (CSV only)")
        ->required()
        ->type_name("INPUT");
    // AddGroup is left out on purpose of design: in a batch the group is read from each row, and
    // --group-column or --column says where.
    AddScale(*batch, commands.choices);
    batch
        ->add_option("-o,--output", commands.output,
                     "Write the result to this file; without it, or with -, to\nstandard output")
        ->type_name("OUTPUT");
    AddInputFormat(*batch, commands.batch.inputFormat, "INPUT");
    // Set through a callback, so that without the option the field keeps its initial state and the
    // extension of OUTPUT decides.
    batch
        ->add_option_function<int>(
            "--output-format",
            [&commands](int format) { commands.batch.outputFormat = static_cast<DataFormat>(format); },
            "Write csv, sav or dta (default: by the extension of OUTPUT,\nelse csv)")
        ->type_name("FORMAT")
        ->transform(NamedChoice(WritableFormatKeys(), "csv, sav, dta"));
    // With take_all, CLI11 gathers the values of every --column on the line and calls this once
    // with all of them, in the order given. A pair that is refused stops the loop and the parse.
    batch
        ->add_option_function<std::vector<std::string>>(
            "--column",
            [&commands](const std::vector<std::string>& pairs) {
                for (const std::string& pair : pairs) AddColumnPair(commands.batch.columnNames, pair);
            },
            "The study's own name of a column the scale reads, case\nignored; repeat it for each column")
        ->type_name("KEY=NAME")
        ->take_all();
    batch
        ->add_option("--prefix", commands.batch.outputPrefix,
                     "Put PREFIX before the name of every column the run adds")
        ->type_name("PREFIX");
    // Stored as plain text for now; RunWithScale adds it to the same column names that --column
    // fills.
    batch
        ->add_option("--group-column", commands.groupColumn,
                     "The column that names each row's normative group, where\n"
                     "the scale has groups: the same as --column <grouping>=\n"
                     "COLUMN (the HADS: --column gender=COLUMN)")
        ->type_name("COLUMN");
    AddDelimiter(*batch, commands.batch.delimiter);
    batch->add_flag("-q,--quiet", commands.batch.quiet,
                    "No closing line counting the rows, and no notes, on\nstandard error");
    // The accepted versions come from DtaVersions, copied into a vector for CLI11's membership
    // check, so a version added there is accepted here at once, while the help text must be
    // extended by hand.
    batch
        ->add_option("--dta-version", commands.batch.dtaVersion,
                     "Stata version of a .dta output: 114 (Stata 10 to 12), 117\n"
                     "(Stata 13), 118 (Stata 14 and later, the default) or 119\n"
                     "(more than 32,767 columns); before 118 its text is\n"
                     "Windows-1252, and a character that Windows-1252 cannot hold\n"
                     "is refused")
        ->type_name("VERSION")
        ->check(CLI::IsMember(std::vector<int>(DtaVersions.begin(), DtaVersions.end())));
    batch->add_flag("--uncompressed", commands.batch.uncompressed,
                    "Write a .sav output uncompressed: by default its rows are\n"
                    "compressed as SPSS and PSPP write them, which every reader\n"
                    "of .sav files reads");
    // Not checked against a list of encodings here. RunWithScale passes it on only when the option
    // was given, so leaving it out and naming an encoding remain distinct.
    batch
        ->add_option("--input-encoding", commands.inputEncoding,
                     "Encoding of the text of a CSV, Stata 13 or older, .xpt or\n"
                     ".por input (iconv's names: latin1, windows-1250, ...);\n"
                     "without it, text that is valid UTF-8 is read as such and\n"
                     "any other as Windows-1252 (an old Stata file's as a whole:\n"
                     "UTF-8 where all of it is). .sav, .zsav, Stata 14 and\n"
                     ".sas7bdat files declare their own. Output text is UTF-8,\n"
                     "but for CSV in and out, which keeps its bytes as they are")
        ->type_name("ENCODING");
    AddInterval(*batch, commands.choices);
    AddThreads(*batch, commands.threads);
    batch->footer(BatchFooter);
    commands.batchCommand = batch;
}

void AddTable(CLI::App& app, Commands& commands) {
    CLI::App* table =
        app.add_subcommand("table", "Print the conversion table of a scale: counts, PR and limits");
    AddScale(*table, commands.choices);
    AddGroup(*table, commands.choices);
    AddInterval(*table, commands.choices);
    // Stored in Commands rather than in a TableOptions, because that object is built in one piece
    // only when the scale and group are known.
    table
        ->add_option("--format", commands.tableFormat,
                     "text (lined up for printing, the default), csv or json")
        ->type_name("FORMAT")
        ->transform(NamedChoice(TableFormatKeys(), "text, csv, json"));
    AddThreads(*table, commands.threads);
    commands.tableCommand = table;
}

constexpr const char* NormsFooter =
    "A norms file describes a scale with its normative frequency tables as JSON (README.md,\n"
    "\"Norms files\"); report, table and batch take one with --norms FILE in place of --scale.\n"
    "\n"
    "Examples:\n"
    "  varnel-score norms export --scale dass21 -o dass21.json\n"
    "  varnel-score norms build study.csv --like dass21 -o mine.json --reliability depression=0.91\n"
    "  varnel-score norms build study.csv --title \"Mood Study\" --subscale worry=Worry:0-27\n"
    "      --subscale mood=Mood:0-15 --composite total=Total --group-column sex -o mood.json\n"
    "  varnel-score table --norms mine.json\n"
    "  varnel-score report --norms mine.json --scores 12,8,15\n"
    "  varnel-score batch study.csv --norms mine.json -o scored.csv";

// Shown below the options of norms build. The examples of pair syntax here match what
// AddReliability, SubscaleOf and the --composite callback accept.
constexpr const char* BuildFooter =
    "Every row whose scores are all whole numbers within their subscales' ranges is counted,\n"
    "the composite (where the scale has one) as their sum. A row with a blank score (empty, or\n"
    "a missing-value code such as ., NA or -, or missing in a statistical file) is left out as\n"
    "a whole, so that every table of a group adds up to its sample size; with --group-column,\n"
    "so is a row with a blank group. Any other score (3.5, 99 on a 0-21 subscale) stops the\n"
    "build with a message naming its row and column, and nothing is written. With\n"
    "--group-column each distinct code (any case) is a group, labelled as first written, in the\n"
    "order of the rows that first name them; a code labelled in a statistical file (1 labelled\n"
    "Female) makes the group \"Female\" with the code 1. The file's \"statistics\" hold the mean,\n"
    "median, SD (n - 1) and observed lowest and highest score of the whole sample; a reliability\n"
    "only where --reliability gives it. The key and title default to <like>-own and\n"
    "\"<LIKE TITLE> own\". A line on standard error tells how many rows were counted and left out\n"
    "(--quiet leaves it out).\n"
    "\n"
    "In place of --like, a scale of your own: --title, then one --subscale KEY=NAME:LOW-HIGH per\n"
    "score field (1 to 3, in field order; KEY is also the study's column, LOW-HIGH its raw scores,\n"
    "0 to 1000), --composite KEY=NAME for their sum (its range the sum of theirs), and\n"
    "--low-ranks-of-concern KEY for a slot whose low scores are the ones of concern. The key\n"
    "defaults to the title in lower case, each run of characters other than letters and digits\n"
    "a '-' (\"Mood Study\": mood-study); where that is no key, give --key. Captions, range messages\n"
    "and summary lines are made as the built-in scales word them.\n"
    "\n"
    "A CSV study is counted as it streams, in blocks: memory stays flat at any number of rows; a\n"
    "statistical file is read whole, as batch reads it. Text that is not UTF-8 is read as\n"
    "Windows-1252 (or --input-encoding), and group labels are stored as UTF-8, which batch matches\n"
    "the same study's group cells against. A group code with a control character, or a value\n"
    "label that is another group's code, stops the build naming its row and column.";

// "depression=0.91" into the map, by the key in lower case.
void AddReliability(NormsBuildArguments& plan, const std::string& pair) {
    const std::size_t equals = pair.find('=');
    // The test for npos matters: npos + 1 wraps round to 0, so substr would return the whole text,
    // and a bare "0.91" would pass as a number whose key is also "0.91". With the empty string it
    // is refused below.
    const std::string number = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be compared as well:
    // "0.91x" parses as 0.91 but leaves the x. It uses a point whatever the locale, so "0,91" is
    // refused too.
    if (equals == 0 || number.empty() || error != std::errc() || end != number.data() + number.size()) {
        throw CLI::ValidationError("--reliability", "\"" + pair + "\" is not SUBSCALE=R (depression=0.91)");
    }
    const std::string key = ToLowerAscii(pair.substr(0, equals));
    // emplace leaves an existing entry alone and reports false, so a second value is an error and
    // not a silent replacement. As keys are lowered first, "Depression=0.9" and "depression=0.8"
    // count as the same key.
    if (!plan.reliability.emplace(key, value).second) {
        throw CLI::ValidationError("--reliability", "the reliability of \"" + key + "\" is given twice");
    }
}

// Returns the option so that the caller can add to it: norms build makes it required, while norms
// export leaves it optional and falls back to standard output.
CLI::Option* AddOutput(CLI::App& command, Commands& commands, const std::string& what) {
    return command.add_option("-o,--output", commands.output, what)->type_name("FILE");
}

// The fields are written only when their option is given, which lets later code tell a chosen key
// or title from one it must derive by default.
void AddBuildNames(CLI::App& build, NormsBuildArguments& plan) {
    build
        .add_option_function<std::string>(
            "--key", [&plan](const std::string& key) { plan.key = key; },
            "The scale's key in the file (default: <like>-own; with\n"
            "--subscale, the title in lower case, each run of other\n"
            "characters than letters and digits a '-')")
        ->type_name("KEY");
    build
        .add_option_function<std::string>(
            "--title", [&plan](const std::string& title) { plan.title = title; },
            "The scale's title in reports (default with --like: \"<LIKE\n"
            "TITLE> own\"; needed with --subscale); \"TITLE SUBSCALE\"\n"
            "must fit the report's 30 characters")
        ->type_name("TITLE");
    build
        .add_option_function<std::vector<std::string>>(
            "--reliability",
            [&plan](const std::vector<std::string>& pairs) {
                for (const std::string& pair : pairs) AddReliability(plan, pair);
            },
            "A subscale's (or the composite's) reliability, 0 to 1, for\n"
            "the report's summary; repeat it for each. Never computed")
        ->type_name("SUBSCALE=R")
        ->take_all();
}

// "worry=Worry:0-27": the key up to the first '=', the name up to the last ':'.
NormsSubscaleArgument SubscaleOf(const std::string& text) {
    // Builds the exception without throwing it, so that each exit below reads as a throw; all of
    // them give the same message with the expected form.
    const auto refuse = [&text] {
        return CLI::ValidationError("--subscale",
                                    "\"" + text + "\" is not KEY=NAME:LOW-HIGH (worry=Worry:0-27)");
    };
    // For "worry=Worry:0-27" equals is 5 and colon is 11, so the key is the first 5 characters,
    // the name the 11 - 5 - 1 = 5 after the '=', and the range "0-27" with its dash at 1. Taking
    // the last colon lets a name contain colons. A text such as "a:b=c", with its colon before the
    // '=', is refused.
    const std::size_t equals = text.find('=');
    const std::size_t colon = text.rfind(':');
    if (equals == std::string::npos || colon == std::string::npos || colon < equals) throw refuse();
    const std::string range = text.substr(colon + 1);
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) throw refuse();
    // Succeeds only when the whole text is a number that fits in 32 bits. from_chars would accept
    // a minus sign, so it is ruled out separately: "0--5" is refused for its second part "-5". In
    // "-5-10" the first dash is at 0, which leaves an empty lower limit, refused as well. The test
    // for empty must come before front, which needs a character.
    const auto whole = [&](std::string_view digits, std::int32_t& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && digits.front() != '-' && error == std::errc() &&
               end == digits.data() + digits.size();
    };
    NormsSubscaleArgument subscale;
    subscale.key = text.substr(0, equals);
    subscale.name = text.substr(equals + 1, colon - equals - 1);
    if (!whole(std::string_view(range).substr(0, dash), subscale.lowest) ||
        !whole(std::string_view(range).substr(dash + 1), subscale.highest)) {
        throw refuse();
    }
    return subscale;
}

// --subscale, --composite and --low-ranks-of-concern: a scale of the user's
// own, in place of --like.
void AddOwnShape(CLI::App& build, NormsBuildArguments& arguments, CLI::Option* like) {
    // Subscales are appended in the order they are given, and that order is the order of the score
    // fields, so it must not be sorted or changed here.
    CLI::Option* subscale = build
                                .add_option_function<std::vector<std::string>>(
                                    "--subscale",
                                    [&arguments](const std::vector<std::string>& texts) {
                                        for (const std::string& text : texts)
                                            arguments.subscales.push_back(SubscaleOf(text));
                                    },
                                    "In place of --like: a subscale of your own, its key (the\n"
                                    "study's column), name and range of raw scores; 1 to 3, in\n"
                                    "the order of the score fields")
                                ->type_name("KEY=NAME:LOW-HIGH")
                                ->take_all();
    CLI::Option* composite =
        build
            .add_option_function<std::string>(
                "--composite",
                [&arguments](const std::string& pair) {
                    // Divided at the first '=', with an empty key or name refused, as in
                    // AddColumnPair; no range is taken, because the composite's follows from the
                    // subscales.
                    const std::size_t equals = pair.find('=');
                    if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size()) {
                        throw CLI::ValidationError("--composite",
                                                   "\"" + pair + "\" is not KEY=NAME (total=Total)");
                    }
                    arguments.composite =
                        NormsCompositeArgument{pair.substr(0, equals), pair.substr(equals + 1)};
                },
                "With --subscale: the composite, each person's sum of the\n"
                "subscales, its range the sum of theirs")
            ->type_name("KEY=NAME");
    CLI::Option* lowRanks = build
                                .add_option_function<std::vector<std::string>>(
                                    "--low-ranks-of-concern",
                                    [&arguments](const std::vector<std::string>& keys) {
                                        // Appended rather than assigned, so keys already in the
                                        // list stay. They are not compared with the subscales
                                        // here, since those may come later on the command line.
                                        arguments.lowRanksOfConcern.insert(arguments.lowRanksOfConcern.end(),
                                                                           keys.begin(), keys.end());
                                    },
                                    "With --subscale: the subscales (or the composite) whose low\n"
                                    "scores are the ones of concern, as the PANAS's positive")
                                ->type_name("KEY")
                                ->take_all();
    // excludes returns the option it is called on, so the whole chain applies to --like, and CLI11
    // enforces each exclusion in both directions. The three other options can still be combined
    // with one another.
    like->excludes(subscale)->excludes(composite)->excludes(lowRanks);
}

void AddBuild(CLI::App& norms, Commands& commands) {
    CLI::App* build = norms.add_subcommand("build", "Count a study's raw scores into a norms file");
    // The callbacks below capture this reference, which refers to the build member of Commands and
    // so remains valid after this function returns.
    NormsBuildOptions& options = commands.build;
    build
        ->add_option("study", options.study.input,
                     "The normative sample: CSV, SPSS, Stata or SAS file, as\n"
                     "batch reads them; - reads standard input (CSV only)")
        ->required()
        ->type_name("STUDY");
    // The validator's number is cast back to ScaleKind. Storing it by callback leaves like unset
    // when the user describes subscales of their own.
    CLI::Option* like =
        build
            ->add_option_function<int>(
                "--like", [&options](int scale) { options.arguments.like = static_cast<ScaleKind>(scale); },
                "Take the subscales (names, keys, ranges, composite) of this\n"
                "built-in scale: " +
                    ScaleKeyList(" or "))
            ->type_name("SCALE")
            ->transform(ResolvedChoice(&ResolveScaleKey));
    AddOwnShape(*build, options.arguments, like);
    // Required here, unlike in batch and norms export, so a build to standard output has to be
    // asked for with "-".
    AddOutput(*build, commands, "Write the norms file here; - writes it to standard output")->required();
    build
        ->add_option_function<std::string>(
            "--group-column",
            [&options](const std::string& column) { options.arguments.groupColumn = column; },
            "A group per distinct code in this column (such as sex); the\n"
            "column's name becomes the grouping's")
        ->type_name("COLUMN");
    AddBuildNames(*build, options.arguments);
    build
        ->add_option_function<std::vector<std::string>>(
            "--column",
            [&options](const std::vector<std::string>& pairs) {
                for (const std::string& pair : pairs) AddColumnPair(options.arguments.columnNames, pair);
            },
            "The study's own name of a subscale's column, case ignored;\nrepeat it for each column")
        ->type_name("KEY=NAME")
        ->take_all();
    AddInputFormat(*build, options.study.format, "STUDY");
    AddDelimiter(*build, options.study.delimiter);
    build
        ->add_option_function<std::string>(
            "--input-encoding",
            [&options](const std::string& encoding) { options.study.encoding = encoding; },
            "Encoding of the text of a file that declares none (as for\nbatch)")
        ->type_name("ENCODING");
    build->add_flag("-q,--quiet", options.study.quiet, "No line counting the rows on standard error");
    build->footer(BuildFooter);
    // CLI11 runs this once the command's options are parsed, still inside app.parse, so the
    // exception is handled there with the other usage errors. It is needed because required()
    // cannot say "one of these two"; giving both is already ruled out by the exclusions in
    // AddOwnShape. ScaleCommand does not cover build.
    build->callback([build] {
        if (build->count("--like") == 0 && build->count("--subscale") == 0) {
            throw CLI::ValidationError("--like or --subscale is required: a built-in scale's subscales (" +
                                       ScaleKeyList(", ") + ") or your own");
        }
    });
    commands.buildCommand = build;
}

void AddNorms(CLI::App& app, Commands& commands) {
    CLI::App* norms = app.add_subcommand("norms", "Write a scale as a norms file, or count a study into one");
    // Without this, a bare "norms" would parse successfully although it names nothing to run;
    // RunWithScale would then take it for the table command.
    norms->require_subcommand(1);
    norms->footer(NormsFooter);
    CLI::App* exporter = norms->add_subcommand(
        "export", "Write a built-in scale (or a norms file, read and checked) as a norms file");
    // Export takes --scale or --norms like the scoring commands, so it also counts as a command
    // that needs a scale in ScaleCommand and RunWithScale.
    AddScale(*exporter, commands.choices);
    AddOutput(*exporter, commands, "Write the norms file here; without it, or with -, to\nstandard output");
    commands.exportCommand = exporter;
    AddBuild(*norms, commands);
}

// Runs report, batch, table or norms export, which all need a scale. It is obtained first, so a
// refused choice ends the run before any command has started. The remaining steps copy the parsed
// choices into the options of the command that was given.
int RunWithScale(Commands& commands, const CliContext& context) {
    Choices& choices = commands.choices;
    const SharedScale scale = ChosenScale(choices.scale);
    // A count from --threads wins over the context's. The progress stream is null unless the
    // context asks for progress, and then it is standard error, so that it does not mix with
    // results on standard output.
    const WorkOptions work{commands.threads > 0 ? commands.threads : context.threads,
                           context.progress ? &context.err : nullptr};
    if (commands.exportCommand->parsed()) {
        NormsExportOptions exported{scale, std::nullopt};
        // Passed on only when given, so the exporter can tell a missing --output from a named one;
        // "-" is handed over unchanged.
        if (commands.exportCommand->count("--output") > 0) exported.output = commands.output;
        return RunNormsExport(exported, context.out, context.err);
    }
    if (commands.reportCommand->parsed()) {
        ReportOptions& report = commands.report;
        report.scale = scale;
        // The scale must be loaded by now, because a group's labels and codes are looked up in it.
        report.group = ChosenGroup(choices.scale, *scale);
        report.method = choices.method;
        report.level = choices.level;
        // The command line offers leaving out, the report asks about listing, hence the negation.
        report.listSummary = !commands.suppress;
        return RunReport(report, context.decimalSeparator, context.out, context.err);
    }
    if (commands.batchCommand->parsed()) {
        BatchOptions& batch = commands.batch;
        batch.scale = scale;
        batch.method = choices.method;
        batch.level = choices.level;
        // Done after the parse, so the names from --column are already in the map, and the scale
        // supplies the key that --column would have needed.
        if (commands.batchCommand->count("--group-column") > 0)
            AddGroupColumn(commands.groupColumn, *scale, batch.columnNames);
        if (commands.batchCommand->count("--output") > 0) {
            batch.output = commands.output;
        }
        if (commands.batchCommand->count("--input-encoding") > 0) {
            batch.inputEncoding = commands.inputEncoding;
        }
        // Unlike report and table, batch is not given the context's decimal separator; its numbers
        // use a point.
        return RunBatch(batch, work, {context.in, context.out, context.err});
    }
    // Reached by elimination: exactly one command was parsed, build was handled by the caller and
    // the other three returned above. A new command that needs a scale has to be tested before
    // this line, or it would run as table.
    const TableOptions table{scale, ChosenGroup(choices.scale, *scale), choices.method, choices.level,
                             commands.tableFormat};
    return RunTable(table, work, context.decimalSeparator, context.out, context.err);
}

int RunChosenCommand(Commands& commands, const CliContext& context) {
    // Build goes first because it has neither --scale nor --norms, so ChosenScale would have
    // nothing to go by.
    if (commands.buildCommand->parsed()) {
        if (commands.buildCommand->count("--output") > 0) commands.build.output = commands.output;
        return RunNormsBuild(commands.build, context.in, context.out, context.err);
    }
    // A refusal here, such as a group the scale does not have, is the user's to correct, so it
    // ends with 2 rather than with the code for unexpected failures. The message may quote what
    // was typed and goes through PrintableText before it is written.
    try {
        return RunWithScale(commands, context);
    } catch (const ChoiceRefused& refused) {
        context.err << "varnel-score: " << PrintableText(refused.what()) << '\n';
        return UsageExit;
    }
}

// The command that ran, where it takes --scale or --norms.
const CLI::App* ScaleCommand(const Commands& commands) {
    // Null means that norms build ran, which checks its own options; the caller then skips
    // CheckScaleChosen, whose count calls would throw for it.
    for (const CLI::App* command :
         {commands.reportCommand, commands.batchCommand, commands.tableCommand, commands.exportCommand}) {
        if (command->parsed()) return command;
    }
    return nullptr;
}

int ParseAndRun(int argc, const char* const* argv, const CliContext& context) {
    CLI::App app(ToolDescription, "varnel-score");
    app.set_version_flag("--version", std::string("varnel-score ") + VARNEL_VERSION);
    // Exactly one command, which the fallthrough to table in RunWithScale and the front() call
    // below both rely on.
    app.require_subcommand(1);
    app.footer(std::string(LimitSearchNote) + "\n\n" + ExitCodes);
    // Subcommands take over the main command's formatter, so this one setting lines up the help of
    // all of them.
    app.get_formatter()->column_width(HelpNameWidth);
    // Must be declared before the Add calls and live until the command has run, as the options
    // write into it.
    Commands commands;
    AddReport(app, commands);
    AddBatch(app, commands);
    AddTable(app, commands);
    AddNorms(app, commands);
    try {
        // Validators, conversions and option callbacks all run in this call, so errors thrown in
        // AddColumnPair or SubscaleOf come out here. The scale check stays inside the same try
        // block to be reported in the same way.
        app.parse(argc, argv);
        if (const CLI::App* command = ScaleCommand(commands)) CheckScaleChosen(*command);
    } catch (const CLI::ParseError& error) {
        // CLI11 also signals --help and --version by throwing, with exit code 0; exit prints the
        // text and returns the code. Its own codes for real errors (105 for a failed validation)
        // are all reduced to 2.
        return app.exit(error, context.out, context.err) == 0 ? 0 : UsageExit;
    }
    // Kept apart from the parse, so that a failure while working is not reported as a usage error.
    // bad_alloc is derived from std::exception and has to be caught first to get its own message.
    try {
        return RunChosenCommand(commands, context);
    } catch (const std::bad_alloc&) {
        // The name is that of the top-level command, so running out of memory in "norms build" is
        // reported as "norms".
        context.err << "varnel-score: out of memory while running "
                    << app.get_subcommands().front()->get_name() << '\n';
        return InternalErrorExit;
    } catch (const std::exception& error) {
        context.err << "varnel-score: " << PrintableText(error.what()) << '\n';
        return InternalErrorExit;
    }
}

}  // namespace

// The result of the flush outranks the command's own: a batch that would return 1 for rows with
// errors returns 2 when its output could not be written. A write that failed earlier is noticed
// too, because the stream stays in its failed state. The check also covers the help text, which
// goes to the same stream.
int RunCli(int argc, const char* const* argv, const CliContext& context) {
    const int code = ParseAndRun(argc, argv, context);
    // A full disk behind a redirection must not pass for a finished run.
    if (!context.out.flush()) {
        context.err << "varnel-score: cannot write standard output\n";
        return OutputFailedExit;
    }
    return code;
}

}  // namespace varnel
