#include "cli/app/CliApp.hpp"

#include <CLI/CLI.hpp>

#include <map>
#include <optional>
#include <string>

#include "cli/batch/StatWriter.hpp"
#include "cli/commands/BatchCommand.hpp"
#include "cli/commands/ReportCommand.hpp"
#include "cli/commands/TableCommand.hpp"
#include "cli/formats/DataFormat.hpp"
#include "cli/text/AsciiText.hpp"
#include "cli/text/MessageText.hpp"
#include "cli/text/OptionNames.hpp"

namespace varnel {

namespace {

constexpr int UsageExit = 2;
constexpr int OutputFailedExit = 2;
constexpr int InternalErrorExit = 3;

constexpr const char* ToolDescription =
    "Converts raw scores on the DASS, DASS-21, HADS, PANAS and sAD into percentile ranks with\n"
    "interval estimates, with the norms, entry rules, engines and report of the Varnel_PRs worksheet.";
constexpr const char* ExitCodes =
    "Exit codes: 0 done; 1 batch rows with errors (see their error column); 2 bad entries,\n"
    "an unusable input file, output that cannot be written, or bad arguments; 3 an unexpected\n"
    "failure inside the tool (its message on standard error).";

constexpr std::size_t HelpNameWidth = 34;

// Options that every command shares.
struct Choices {
    ScaleKind scale = ScaleKind::DassFull;
    std::optional<PatientGender> gender;
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
};

// Accepts the names of `keys` in any case and hands on the value's number.
template <typename Value>
CLI::Validator NamedChoice(const std::map<std::string, Value>& keys, std::string names) {
    return CLI::Validator(
        [&keys, names](std::string& text) -> std::string {
            const auto found = keys.find(ToLowerAscii(text));
            if (found == keys.end()) {
                return "\"" + text + "\" is not one of " + names;
            }
            text = std::to_string(static_cast<int>(found->second));
            return {};
        },
        "", "");
}

const std::map<std::string, int>& LevelKeys() {
    static const std::map<std::string, int> Keys = {{"95", 95}, {"90", 90}};
    return Keys;
}

void AddScale(CLI::App& command, Choices& choices) {
    command.add_option("--scale", choices.scale, "Scale: " + ScaleKeyList(" or "))
        ->required()
        ->type_name("SCALE")
        ->transform(NamedChoice(ScaleKeys(), ScaleKeyList(", ")));
}

void AddGender(CLI::App& command, Choices& choices) {
    command
        .add_option_function<int>(
            "--gender", [&choices](int gender) { choices.gender = static_cast<PatientGender>(gender); },
            "Gender for the HADS norms: female or male (f, m)")
        ->type_name("GENDER")
        ->transform(NamedChoice(GenderKeys(), "female, male, f, m"));
}

void AddInterval(CLI::App& command, Choices& choices) {
    command.add_option("--method", choices.method, "Interval method: bayesian (default), classical or midp")
        ->type_name("METHOD")
        ->transform(NamedChoice(MethodKeys(), "bayesian, classical, midp"));
    command.add_option("--level", choices.level, "Interval level in percent: 95 (default) or 90")
        ->type_name("LEVEL")
        ->transform(NamedChoice(LevelKeys(), "95, 90"));
}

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

struct Commands {
    Choices choices;
    ReportOptions report;
    bool suppress = false;
    BatchOptions batch;
    std::string output;
    std::string inputEncoding;
    OutputFormat tableFormat = OutputFormat::Text;
    CLI::App* reportCommand = nullptr;
    CLI::App* batchCommand = nullptr;
    CLI::App* tableCommand = nullptr;
};

void AddReport(CLI::App& app, Commands& commands) {
    CLI::App* report = app.add_subcommand("report", "Print the report the worksheet gives for one case");
    AddScale(*report, commands.choices);
    report
        ->add_option("--scores", commands.report.scores,
                     "Raw scores in field order, comma-separated: A,B for\n"
                     "two-subscale scales, A,B,C for the DASS forms; an empty\n"
                     "score (12,,20) is a blank field")
        ->required()
        ->type_name("A,B[,C]");
    AddGender(*report, commands.choices);
    AddInterval(*report, commands.choices);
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

const std::map<std::string, DataFormat>& WritableFormatKeys() {
    static const std::map<std::string, DataFormat> Keys = {
        {"csv", DataFormat::Csv}, {"sav", DataFormat::Sav}, {"dta", DataFormat::Dta}};
    return Keys;
}

constexpr const char* BatchFooter =
    "Score columns are found by name, case ignored: depression, anxiety and stress (DASS forms),\n"
    "positive and negative (PANAS); the HADS also needs a gender column (female, male, f or m;\n"
    "in a statistical file also a code labelled Female or Male). A study's own names are given\n"
    "with --column, one for each column: --column depression=dass_d --column gender=sex.\n"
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
    "column with more than 26 such codes is refused. Dates, date-times and times of day go from one\n"
    "package's epoch and format to the other's, to CSV as ISO 8601 (2024-03-15, 2024-03-15T10:30:05,\n"
    "10:30:05), and a CSV column of such cells becomes one; weeks, quarters, durations and the like\n"
    "keep their numbers, with a warning naming the column. A CSV batch is read, scored and written\n"
    "in blocks, so memory stays flat however many rows there are; statistical files are read and\n"
    "written whole. A row longer than 1 MiB, or an input that cannot be read to its end, ends the\n"
    "run with exit code 2.\n"
    "\n"
    "-o FILE appears complete or not at all: an earlier FILE stays as it was when the run fails.\n"
    "SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove the hidden temporary file .FILE.XXXXXX\n"
    "beside it; after SIGKILL it may remain. A file-size limit (ulimit -f) is a failed write. A\n"
    "FILE the user may not write is refused; links are followed as the shell's > follows them.\n"
    "On standard output, rows written before an unusable one stay written.\n"
    "\n"
    "Examples:\n"
    "  varnel-score batch study.sav --scale dass21 -o scored.sav\n"
    "  varnel-score batch study.csv --scale hads --method midp -o scored.csv\n"
    "  varnel-score batch study.sav --scale hads --column depression=HADS_D --column anxiety=HADS_A\n"
    "      --column gender=sex --prefix hads_ -o scored.sav\n"
    "  export.sh | varnel-score batch - --scale sad > scored.csv";

const std::map<std::string, char>& DelimiterKeys() {
    static const std::map<std::string, char> Keys = {{"comma", ','}, {",", ','},    {"semicolon", ';'},
                                                     {";", ';'},     {"tab", '\t'}, {"\t", '\t'}};
    return Keys;
}

// "depression=dass_d" into the map, by the key in lower case.
void AddColumnName(BatchOptions& batch, const std::string& pair) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size()) {
        throw CLI::ValidationError("--column", "\"" + pair + "\" is not KEY=NAME (depression=dass_d)");
    }
    const std::string key = ToLowerAscii(pair.substr(0, equals));
    if (!batch.columnNames.emplace(key, pair.substr(equals + 1)).second) {
        throw CLI::ValidationError("--column", "the column for \"" + key + "\" is named twice");
    }
}

void AddBatch(CLI::App& app, Commands& commands) {
    CLI::App* batch = app.add_subcommand("batch", "Score every row of a CSV, SPSS, Stata or SAS file");
    batch
        ->add_option("input", commands.batch.input,
                     "Data file with a header row or named variables; - reads\nstandard input (CSV only)")
        ->required()
        ->type_name("INPUT");
    AddScale(*batch, commands.choices);
    batch
        ->add_option("-o,--output", commands.output,
                     "Write the result to this file; without it, or with -, to\nstandard output")
        ->type_name("OUTPUT");
    batch
        ->add_option_function<int>(
            "--input-format",
            [&commands](int format) { commands.batch.inputFormat = static_cast<DataFormat>(format); },
            "Read INPUT as csv, sav, zsav, por, dta, sas7bdat or xpt\n(default: by its extension, else csv)")
        ->type_name("FORMAT")
        ->transform(NamedChoice(DataFormatKeys(), "csv, sav, zsav, por, dta, sas7bdat, xpt"));
    batch
        ->add_option_function<int>(
            "--output-format",
            [&commands](int format) { commands.batch.outputFormat = static_cast<DataFormat>(format); },
            "Write csv, sav or dta (default: by the extension of OUTPUT,\nelse csv)")
        ->type_name("FORMAT")
        ->transform(NamedChoice(WritableFormatKeys(), "csv, sav, dta"));
    batch
        ->add_option_function<std::vector<std::string>>(
            "--column",
            [&commands](const std::vector<std::string>& pairs) {
                for (const std::string& pair : pairs) AddColumnName(commands.batch, pair);
            },
            "The study's own name of a column the scale reads, case\nignored; repeat it for each column")
        ->type_name("KEY=NAME")
        ->take_all();
    batch
        ->add_option("--prefix", commands.batch.outputPrefix,
                     "Put PREFIX before the name of every column the run adds")
        ->type_name("PREFIX");
    batch
        ->add_option_function<int>(
            "--delimiter",
            [&commands](int delimiter) { commands.batch.delimiter = static_cast<char>(delimiter); },
            "Of a CSV input: comma, semicolon or tab (default: by its\nheader row)")
        ->type_name("DELIMITER")
        ->transform(NamedChoice(DelimiterKeys(), "comma, semicolon, tab"));
    batch->add_flag("-q,--quiet", commands.batch.quiet,
                    "No closing line counting the rows, and no notes, on\nstandard error");
    batch
        ->add_option("--dta-version", commands.batch.dtaVersion,
                     "Stata version of a .dta output: 114 (Stata 10 to 12), 117\n"
                     "(Stata 13), 118 (Stata 14 and later, the default) or 119\n"
                     "(more than 32,767 columns); before 118 its text is\n"
                     "Windows-1252, and a character that Windows-1252 cannot hold\n"
                     "is refused")
        ->type_name("VERSION")
        ->check(CLI::IsMember(std::vector<int>(DtaVersions.begin(), DtaVersions.end())));
    batch
        ->add_option("--input-encoding", commands.inputEncoding,
                     "Encoding of the text of a CSV, Stata 13 or older, .xpt or\n"
                     ".por input (iconv's names: latin1, windows-1250, ...);\n"
                     "without it, text that is valid UTF-8 is read as such and\n"
                     "any other as Windows-1252. .sav, .zsav, Stata 14 and\n"
                     ".sas7bdat files declare their own. Output text is UTF-8,\n"
                     "but for CSV in and out, which keeps its bytes as they are")
        ->type_name("ENCODING");
    AddInterval(*batch, commands.choices);
    batch->footer(BatchFooter);
    commands.batchCommand = batch;
}

void AddTable(CLI::App& app, Commands& commands) {
    CLI::App* table =
        app.add_subcommand("table", "Print the conversion table of a scale: counts, PR and limits");
    AddScale(*table, commands.choices);
    AddGender(*table, commands.choices);
    AddInterval(*table, commands.choices);
    table
        ->add_option("--format", commands.tableFormat,
                     "text (lined up for printing, the default), csv or json")
        ->type_name("FORMAT")
        ->transform(NamedChoice(TableFormatKeys(), "text, csv, json"));
    commands.tableCommand = table;
}

// The gender is the HADS's group; the other scales have no groups and ignore it.
std::optional<std::size_t> GroupOf(const Choices& choices, const ScaleDescription& scale) {
    if (!choices.gender || !scale.groupSelectsNorms()) return std::nullopt;
    return GenderGroup(*choices.gender);
}

int RunChosenCommand(Commands& commands, const CliContext& context) {
    Choices& choices = commands.choices;
    const SharedScale& scale = BuiltInScale(choices.scale);
    const WorkOptions work{context.threads, context.progress ? &context.err : nullptr};
    if (commands.reportCommand->parsed()) {
        ReportOptions& report = commands.report;
        report.scale = scale;
        report.group = GroupOf(choices, *scale);
        report.method = choices.method;
        report.level = choices.level;
        report.listSummary = !commands.suppress;
        return RunReport(report, context.decimalSeparator, context.out, context.err);
    }
    if (commands.batchCommand->parsed()) {
        BatchOptions& batch = commands.batch;
        batch.scale = scale;
        batch.method = choices.method;
        batch.level = choices.level;
        if (commands.batchCommand->count("--output") > 0) {
            batch.output = commands.output;
        }
        if (commands.batchCommand->count("--input-encoding") > 0) {
            batch.inputEncoding = commands.inputEncoding;
        }
        return RunBatch(batch, work, {context.in, context.out, context.err});
    }
    const TableOptions table{scale, GroupOf(choices, *scale), choices.method, choices.level,
                             commands.tableFormat};
    return RunTable(table, work, context.decimalSeparator, context.out, context.err);
}

int ParseAndRun(int argc, const char* const* argv, const CliContext& context) {
    CLI::App app(ToolDescription, "varnel-score");
    app.set_version_flag("--version", std::string("varnel-score ") + VARNEL_VERSION);
    app.require_subcommand(1);
    app.footer(ExitCodes);
    app.get_formatter()->column_width(HelpNameWidth);
    Commands commands;
    AddReport(app, commands);
    AddBatch(app, commands);
    AddTable(app, commands);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, context.out, context.err) == 0 ? 0 : UsageExit;
    }
    try {
        return RunChosenCommand(commands, context);
    } catch (const std::exception& error) {
        context.err << "varnel-score: " << PrintableText(error.what()) << '\n';
        return InternalErrorExit;
    }
}

}  // namespace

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
