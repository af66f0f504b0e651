// The package's entry points into the core and the batch rules. Each one
// turns R's arguments into the core's call and its answer into R objects;
// the rules themselves live in the core.
#include <Rcpp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ArgumentWords.h"
#include "ColumnCells.h"
#include "norms/NormsFile.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ConversionTable.hpp"
#include "scoring/ProfileChart.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/AsciiText.hpp"
#include "study/BatchColumns.hpp"
#include "study/BatchScoring.hpp"
#include "study/MessageText.hpp"
#include "study/NormsSampleCounter.hpp"
#include "study/RawScoreRanks.hpp"
#include "study/ResultColumns.hpp"
#include "study/RowRunner.hpp"
#include "study/ScaleListing.hpp"
#include "study/StudyCase.hpp"
#include "study/StudyColumns.hpp"
#include "study/TableFormat.hpp"

using namespace varnel;

namespace {

constexpr std::size_t CellCount = 4;  // three score fields, then the group
constexpr std::size_t GroupCell = 3;

using ScalePointer = Rcpp::XPtr<SharedScale>;

// The view borrows R's bytes without copying them, so it is good only while the raw vector lives.
// A refused file leaves as an R error carrying the reader's own message.
SharedScale ReadScale(const Rcpp::RawVector& text, const std::string& fileName) {
    const std::string_view view(reinterpret_cast<const char*>(text.begin()),
                                static_cast<std::size_t>(text.size()));
    try {
        return std::make_shared<const ScaleDescription>(ReadNormsFile(view, fileName));
    } catch (const NormsFileError& refused) {
        Rcpp::stop(refused.what());
    }
}

// The tag of our pointers, which tells them from any other external pointer
// put in a "varnel_norms" object's place.
SEXP ScalePointerTag() {
    return Rf_install("varnel_scale");
}

// A "varnel_norms" object's scale. An object restored by readRDS() or
// load() has lost its pointer: the file's text it keeps is read again.
SharedScale NormsObjectScale(const Rcpp::List& norms) {
    ScalePointer pointer(norms["pointer"]);
    if (pointer.get() == nullptr) {
        R_SetExternalPtrAddr(pointer, new SharedScale(ReadScale(norms["file_text"], norms["file"])));
        R_SetExternalPtrTag(pointer, ScalePointerTag());
        R_RegisterCFinalizerEx(
            pointer, Rcpp::finalizer_wrapper<SharedScale, Rcpp::standard_delete_finalizer<SharedScale>>,
            FALSE);
    } else if (R_ExternalPtrTag(pointer) != ScalePointerTag()) {
        Rcpp::stop("`scale` holds a pointer that read_norms() did not make");
    }
    return *pointer;
}

// A built-in scale by its key, or read_norms()'s result (the R side checked which).
SharedScale ScaleArgument(SEXP scale) {
    if (Rf_inherits(scale, "varnel_norms")) return NormsObjectScale(Rcpp::List(scale));
    return BuiltInScale(r::ValueOrStop(ResolveScaleKey(Rcpp::as<std::string>(scale))));
}

IntervalMethod MethodArgument(const std::string& key) {
    return r::ValueOrStop(ResolveMethod(key));
}

Real LevelArgument(double level) {
    return static_cast<Real>(r::ValueOrStop(ResolveLevel(level)));
}

// The normative group named by a label or code; an empty text (NULL on the
// R side) names none. `argument` names it in messages.
std::optional<std::size_t> GroupArgument(const ScaleDescription& scale, const std::string& text,
                                         const std::string& argument) {
    const std::optional<std::string> name = text.empty() ? std::nullopt : std::optional(text);
    return r::ValueOrStop(ResolveGroup(scale, name), argument);
}

// Marks the bytes as UTF-8. Without the mark R would take them to be in the session's native
// encoding, and accented letters could come out garbled there.
Rcpp::String Utf8(const std::string& text) {
    return Rcpp::String(text, CE_UTF8);
}

// The normative group whose norms a table or ranks use: the one named, or
// the scale's default; a scale that needs a group named refuses none.
std::size_t NormsGroupArgument(const SharedScale& scale, const std::string& group,
                               const std::string& groupArgument) {
    const WorksheetEntries entries = BlankCaseEntries(scale, GroupArgument(*scale, group, groupArgument));
    if (const std::optional<UserMessage> message = CheckGroupChosen(entries)) {
        Rcpp::stop(MessageLines(message->text));
    }
    return NormGroupOf(entries);
}

// One case: the scores as their cells (numbers by their values), NA blank.
StudyCase CaseOfScores(const SharedScale& scale, SEXP scores, const std::string& group,
                       const std::string& groupArgument) {
    const r::ColumnCells cells(scores, R_NilValue, "scores", *scale);
    std::vector<StudyCell> values(static_cast<std::size_t>(cells.size()));
    for (R_xlen_t i = 0; i < cells.size(); ++i) cells.readScore(i, values[static_cast<std::size_t>(i)]);
    return r::ValueOrStop(CaseOfCells(scale, GroupArgument(*scale, group, groupArgument), values));
}

ComputedCase ComputeCase(const StudyCase& studyCase, const ComputeOptions& options) {
    auto computed = ComputeStudyCase(studyCase, options);
    if (const auto* message = std::get_if<UserMessage>(&computed)) {
        Rcpp::stop(MessageLines(message->text));
    }
    return std::move(std::get<ComputedCase>(computed));
}

// The result columns of a run, as the CSV output shows their numbers: each
// distinct cell text is read once.
class ResultColumns {
public:
    ResultColumns(const ScaleDescription& scale, R_xlen_t rows) : m_slots(ScaleSlots(scale)) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            m_raw.emplace_back(rows);
            for (auto& limits : m_percent) limits.emplace_back(rows);
        }
        m_error = Rcpp::CharacterVector(rows, NA_STRING);  // NA where nothing failed
    }

    void set(R_xlen_t r, const BatchRow& row) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            set(r, i, row.cells[m_slots[i]], row.results[m_slots[i]].rawScore);
        }
        if (!row.error.empty()) m_error[r] = Utf8(row.error);
    }

    void set(R_xlen_t r, const PlainRow& row) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            set(r, i, row.cells[m_slots[i]] == nullptr ? nullptr : row.cells[m_slots[i]]->interval,
                row.rawScores[m_slots[i]]);
        }
    }

    Rcpp::List take(const BatchRequest& request) {
        // The names must come in the order in which the loop below fills the list: raw, PR, lower
        // and upper for each slot, then the error. Three slots give 12 result columns, and the
        // error column lands at index 12, the thirteenth.
        const std::vector<std::string> names = ResultColumnNames(*request.scale, request.outputPrefix);
        Rcpp::List out(names.size());
        std::size_t n = 0;
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            m_raw[i].attr("label") = Utf8(ResultColumnLabel(request, m_slots[i], 0));
            out[n++] = m_raw[i];
            // Label number 0 is the raw score's, so the three percent columns use w + 1, that is 1
            // to 3.
            for (int w = 0; w < 3; ++w) {
                m_percent[static_cast<std::size_t>(w)][i].attr("label") =
                    Utf8(ResultColumnLabel(request, m_slots[i], w + 1));
                out[n++] = m_percent[static_cast<std::size_t>(w)][i];
            }
        }
        m_error.attr("label") = Utf8(std::string(ErrorColumnLabel));
        out[n] = m_error;
        out.names() = Rcpp::wrap(names);
        return out;
    }

private:
    void set(R_xlen_t r, std::size_t i, const IntervalCells* cells, std::int32_t rawScore) {
        if (cells == nullptr) {
            m_raw[i][r] = NA_INTEGER;
            for (auto& column : m_percent) column[i][r] = NA_REAL;
            return;
        }
        m_raw[i][r] = rawScore;
        for (std::size_t w = 0; w < cells->percentValues.size(); ++w) {
            m_percent[w][i][r] = cells->percentValues[w];
        }
    }

    std::vector<std::size_t> m_slots;
    std::vector<Rcpp::IntegerVector> m_raw;                     // per slot
    std::array<std::vector<Rcpp::NumericVector>, 3> m_percent;  // PR, lower, upper; per slot
    Rcpp::CharacterVector m_error;
};

// A count column as read.csv() makes it: integer where every count fits.
SEXP CountColumn(const std::vector<std::int64_t>& counts) {
    const bool fits = std::all_of(counts.begin(), counts.end(), [](std::int64_t count) {
        return count <= std::numeric_limits<int>::max();
    });
    if (fits) return Rcpp::wrap(std::vector<int>(counts.begin(), counts.end()));
    return Rcpp::wrap(std::vector<double>(counts.begin(), counts.end()));
}

// A subscale by its column key, any case ("gpd" for the composite).
SubscaleSlot SubscaleArgument(const ScaleDescription& scale, const std::string& key) {
    std::vector<std::string> keys;
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& subscale = scale.slot(slot);
        if (!subscale.present) continue;
        if (subscale.columnKey == ToLowerAscii(TrimBlanks(key))) return slot;
        keys.push_back(subscale.columnKey);
    }
    std::string list;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + keys[i];
    }
    Rcpp::stop("`subscale` must be " + list + " for the " + scale.title + ", not \"" + key + "\"");
}

// .core_score()'s columns as .core_resolve_columns() gives them: the score
// fields the scale has, then its group column where the groups select the
// norms, NULL elsewhere; the scorer reads those and nothing else.
void CheckScoreColumns(const Rcpp::List& columns, const std::vector<std::string>& columnNames,
                       const ScaleDescription& scale, double rows) {
    if (static_cast<std::size_t>(columns.size()) != CellCount || columnNames.size() != CellCount) {
        Rcpp::stop("`columns` and `columnNames` must hold 4 each (three score fields, then the group), not " +
                   std::to_string(columns.size()) + " and " + std::to_string(columnNames.size()));
    }
    for (std::size_t c = 0; c < CellCount; ++c) {
        const bool read = c == GroupCell ? scale.groupSelectsNorms() : static_cast<int>(c) < scale.fieldCount;
        if (Rf_isNull(columns[static_cast<R_xlen_t>(c)]) == read) {
            Rcpp::stop("`columns` must hold the " + scale.title + "'s " + std::to_string(scale.fieldCount) +
                       " score columns" + (scale.groupSelectsNorms() ? " and its group column" : "") +
                       ", NULL for the others; element " + std::to_string(c + 1) + " is " +
                       (read ? "NULL" : "not NULL"));
        }
    }
    if (!(rows >= 0 && rows <= static_cast<double>(R_XLEN_T_MAX) && rows == std::floor(rows))) {
        Rcpp::stop("`rows` must be a count of rows, not " + r::NumberCell(rows));
    }
}

}  // namespace

// [[Rcpp::export(name = ".core_scales")]]
Rcpp::DataFrame CoreScales() {
    const ScaleListingValues listing = ScaleListing();
    Rcpp::List columns =
        Rcpp::List::create(listing.scale, listing.title, listing.subscale, listing.name, listing.caption,
                           listing.lowest, listing.highest, listing.composite, listing.genderSelectsNorms);
    columns.names() =
        Rcpp::wrap(std::vector<std::string>(ScaleListingColumns.begin(), ScaleListingColumns.end()));
    return Rcpp::DataFrame(columns);
}

// How many bytes of a norms file read_norms() reads at most: one past the
// largest the core reads, which is enough for it to refuse a larger file.
// [[Rcpp::export(name = ".core_norms_file_bytes_read")]]
double CoreNormsFileBytesRead() {
    return static_cast<double>(LargestNormsFile) + 1;
}

// The file's text (a raw vector) as a scale: a list with the pointer to it
// and what the print method shows.
namespace {

// read_norms()'s result for a scale and the file's bytes it was read from.
Rcpp::List NormsObject(const SharedScale& scale, const Rcpp::RawVector& text, const std::string& fileName) {
    std::vector<std::string> subscales, groups;
    for (const SubscaleDescription& subscale : scale->subscales) {
        if (subscale.present) subscales.push_back(subscale.columnKey);
    }
    if (scale->groupSelectsNorms()) {
        for (const NormGroup& group : scale->groups) groups.push_back(group.label);
    }
    return Rcpp::List::create(
        Rcpp::Named("pointer") = ScalePointer(new SharedScale(scale), true, ScalePointerTag()),
        Rcpp::Named("key") = Utf8(scale->key), Rcpp::Named("title") = Utf8(scale->title),
        Rcpp::Named("subscales") = subscales,
        Rcpp::Named("grouping") =
            scale->groupSelectsNorms() ? ToLowerAscii(scale->groupingName) : std::string(),
        Rcpp::Named("groups") = groups, Rcpp::Named("file") = fileName, Rcpp::Named("file_text") = text);
}

}  // namespace

// [[Rcpp::export(name = ".core_read_norms")]]
Rcpp::List CoreReadNorms(Rcpp::RawVector text, std::string fileName) {
    return NormsObject(ReadScale(text, fileName), text, fileName);
}

// Any scale as a norms file (the tests write the built-in ones out with it).
// [[Rcpp::export(name = ".core_norms_file_text")]]
std::string CoreNormsFileText(SEXP scale) {
    return WriteNormsFile(*ScaleArgument(scale));
}

// The data's columns that the scale reads (0-based; -1 for none): the three
// score fields, then the group. groupColumn (NULL for none) is the column
// the argument groupArgument names; prefix comes before the added columns.
// [[Rcpp::export(name = ".core_resolve_columns")]]
Rcpp::IntegerVector CoreResolveColumns(std::vector<std::string> header, SEXP scale,
                                       std::vector<std::string> keys, std::vector<std::string> names,
                                       SEXP groupColumn, std::string groupArgument, std::string prefix) {
    if (keys.size() != names.size()) {
        Rcpp::stop("`keys` and `names` must be as long as each other, not " + std::to_string(keys.size()) +
                   " and " + std::to_string(names.size()));
    }
    const SharedScale described = ScaleArgument(scale);
    ColumnNamePairs pairs;
    for (std::size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(keys[i], names[i]);
    std::optional<std::string> group;
    if (!Rf_isNull(groupColumn)) group = Rcpp::as<std::string>(groupColumn);
    try {
        const ColumnNameMap map = StudyColumnNames(pairs, *described, group);
        const BatchColumns columns = ResolveStudyColumns(header, *described, map, prefix);
        return {columns.score[0], columns.score[1], columns.score[2], columns.group};
    } catch (const ArgumentRefused& refused) {
        Rcpp::stop(r::ArgumentWords(refused.record(), groupArgument));
    }
}

// columns: the three score columns and the group column, NULL where the
// scale reads none; labels: the group column's value labels or NULL.
// [[Rcpp::export(name = ".core_score")]]
Rcpp::List CoreScore(Rcpp::List columns, std::vector<std::string> columnNames, SEXP groupLabels, SEXP scale,
                     std::string method, double level, std::string prefix, double rows) {
    CheckScoreColumns(columns, columnNames, *ScaleArgument(scale), rows);
    BatchRequest request;
    request.scale = ScaleArgument(scale);
    request.method = MethodArgument(method);
    request.intervalLevel = LevelArgument(level);
    request.outputPrefix = prefix;
    const auto rowCount = static_cast<R_xlen_t>(rows);

    BatchColumns compact;
    std::vector<std::optional<r::ColumnCells>> readers(CellCount);
    for (std::size_t c = 0; c < CellCount; ++c) {
        const SEXP values = columns[static_cast<R_xlen_t>(c)];
        if (Rf_isNull(values)) continue;
        readers[c].emplace(values, c == GroupCell ? groupLabels : R_NilValue, columnNames[c], *request.scale);
        if (readers[c]->size() != rowCount)
            Rcpp::stop("column \"" + columnNames[c] + "\" is not as long as the data");
        (c == GroupCell ? compact.group : compact.score[c]) = static_cast<int>(c);
    }

    BatchRowScorer scorer(compact, request);
    ResultColumns results(*request.scale, rowCount);
    // R's API is for its own thread alone.
    SerialRowRunner().run(static_cast<std::size_t>(rowCount), [&](std::size_t begin, std::size_t end) {
        WorksheetEntries entries = scorer.newEntries();
        std::vector<StudyCell> cells(CellCount);
        BatchRow row;
        PlainRow plain;
        for (auto r = static_cast<R_xlen_t>(begin); r < static_cast<R_xlen_t>(end); ++r) {
            for (std::size_t c = 0; c < GroupCell; ++c) {
                if (readers[c]) readers[c]->readScore(r, cells[c]);
            }
            if (readers[GroupCell]) readers[GroupCell]->read(r, cells[GroupCell].text);
            if (scorer.scorePlain(cells, plain)) {
                results.set(r, plain);
            } else {
                scorer.score(cells, entries, row);
                results.set(r, row);
            }
            if ((r & 0xFFFF) == 0) Rcpp::checkUserInterrupt();
        }
    });
    return results.take(request);
}

// The table's columns by name, in order, as read.csv() reads its CSV: counts
// as integers where R's integers hold them all.
// [[Rcpp::export(name = ".core_table")]]
Rcpp::List CoreTable(SEXP scale, std::string group, std::string groupArgument, std::string method,
                     double level) {
    TableRequest request;
    request.scale = ScaleArgument(scale);
    request.method = MethodArgument(method);
    request.intervalLevel = LevelArgument(level);
    request.group = NormsGroupArgument(request.scale, group, groupArgument);
    const TableColumns columns = TableColumnValues(request, BuildConversionTable(request));
    Rcpp::List table = Rcpp::List::create(Rcpp::wrap(columns.subscale), Rcpp::wrap(columns.raw),
                                          CountColumn(columns.countAt), CountColumn(columns.countBelow),
                                          Rcpp::wrap(columns.percent[0]), Rcpp::wrap(columns.percent[1]),
                                          Rcpp::wrap(columns.percent[2]));
    table.names() = Rcpp::wrap(std::vector<std::string>(TableColumnNames.begin(), TableColumnNames.end()));
    return table;
}

// PR, lower and upper limit in percent of each raw score (NA for none).
// [[Rcpp::export(name = ".core_percentile_ranks")]]
Rcpp::List CorePercentileRanks(SEXP scale, std::string subscale, Rcpp::NumericVector raw, std::string group,
                               std::string groupArgument, std::string method, double level) {
    RanksRequest request;
    request.scale = ScaleArgument(scale);
    request.slot = SubscaleArgument(*request.scale, subscale);
    request.method = MethodArgument(method);
    request.intervalLevel = LevelArgument(level);
    request.group = NormsGroupArgument(request.scale, group, groupArgument);
    const auto ranks = RanksOfRawScores(request, raw.begin(), static_cast<std::size_t>(raw.size()));
    Rcpp::List out(ranks.size());
    for (std::size_t part = 0; part < ranks.size(); ++part) {
        Rcpp::NumericVector values(ranks[part].begin(), ranks[part].end());
        for (double& value : values) {
            if (std::isnan(value)) value = NA_REAL;
        }
        out[static_cast<R_xlen_t>(part)] = values;
    }
    out.names() = Rcpp::CharacterVector::create("pr", "lower", "upper");
    return out;
}

// [[Rcpp::export(name = ".core_report")]]
std::string CoreReport(SEXP scale, SEXP scores, std::string group, std::string groupArgument,
                       std::string method, double level, bool listSummary, std::string notes) {
    ComputeOptions options;
    options.method = MethodArgument(method);
    options.intervalLevel = LevelArgument(level);
    options.listSummary = listSummary;
    options.notesLines = SplitNotes(notes);
    const ComputedCase computed =
        ComputeCase(CaseOfScores(ScaleArgument(scale), scores, group, groupArgument), options);
    std::string text;
    for (const std::string& line : computed.reportLines) text += line + '\n';
    return text;
}

// [[Rcpp::export(name = ".core_profile")]]
Rcpp::List CoreProfile(SEXP scale, SEXP scores, std::string group, std::string groupArgument,
                       std::string method, double level) {
    ComputeOptions options;
    options.method = MethodArgument(method);
    options.intervalLevel = LevelArgument(level);
    const ComputedCase computed =
        ComputeCase(CaseOfScores(ScaleArgument(scale), scores, group, groupArgument), options);
    const ProfileChart chart = MakeProfileChart(computed.scored, '.');

    std::vector<std::string> name, raw, pr, lower, upper;
    std::vector<bool> entered, prBeyond, lowerBeyond, upperBeyond;
    std::vector<double> prAt, lowerAt, upperAt;
    const auto position = [](const ProfileRow& row, const ProfileMark& mark) {
        return row.entered ? mark.position : NA_REAL;
    };
    for (const ProfileRow& row : chart.rows) {
        name.push_back(row.name);
        entered.push_back(row.entered);
        raw.push_back(row.rawScore);
        pr.push_back(row.pr);
        lower.push_back(row.lower);
        upper.push_back(row.upper);
        prAt.push_back(position(row, row.prMark));
        lowerAt.push_back(position(row, row.lowerMark));
        upperAt.push_back(position(row, row.upperMark));
        prBeyond.push_back(row.entered && row.prMark.beyond);
        lowerBeyond.push_back(row.entered && row.lowerMark.beyond);
        upperBeyond.push_back(row.entered && row.upperMark.beyond);
    }
    std::vector<std::string> tickLabel;
    std::vector<double> tickAt;
    for (const ProfileTick& tick : chart.ticks) {
        tickLabel.push_back(tick.label);
        tickAt.push_back(tick.position);
    }
    const Rcpp::DataFrame rows = Rcpp::DataFrame::create(
        Rcpp::Named("name") = name, Rcpp::Named("entered") = entered, Rcpp::Named("raw") = raw,
        Rcpp::Named("pr") = pr, Rcpp::Named("lower") = lower, Rcpp::Named("upper") = upper,
        Rcpp::Named("pr_position") = prAt, Rcpp::Named("lower_position") = lowerAt,
        Rcpp::Named("upper_position") = upperAt, Rcpp::Named("pr_beyond") = prBeyond,
        Rcpp::Named("lower_beyond") = lowerBeyond, Rcpp::Named("upper_beyond") = upperBeyond,
        Rcpp::Named("stringsAsFactors") = false);
    const Rcpp::DataFrame ticks =
        Rcpp::DataFrame::create(Rcpp::Named("label") = tickLabel, Rcpp::Named("position") = tickAt,
                                Rcpp::Named("stringsAsFactors") = false);
    return Rcpp::List::create(Rcpp::Named("title") = chart.scaleName, Rcpp::Named("caption") = chart.caption,
                              Rcpp::Named("interval_heading") = chart.intervalHeading,
                              Rcpp::Named("axis") = Rcpp::NumericVector::create(chart.axisMin, chart.axisMax),
                              Rcpp::Named("ticks") = ticks, Rcpp::Named("rows") = rows,
                              Rcpp::Named("report") = computed.reportLines);
}

namespace {

std::optional<std::string> OptionalString(const Rcpp::List& spec, const char* name) {
    const SEXP value = spec[name];
    if (Rf_isNull(value)) return std::nullopt;
    return Rcpp::as<std::string>(value);
}

std::vector<std::string> Strings(const Rcpp::List& spec, const char* name) {
    const SEXP value = spec[name];
    if (Rf_isNull(value)) return {};
    return Rcpp::as<std::vector<std::string>>(value);
}

// build_norms()'s arguments, checked for their types on the R side: `like`,
// `key`, `title`, `group_column` (NULL or a string), the subscales' keys,
// names and ranges, the composite's key and name, `low_ranks_of_concern`,
// `columns` and `reliability` as keys and values.
NormsBuildArguments BuildArguments(const Rcpp::List& spec) {
    NormsBuildArguments arguments;
    if (const std::optional<std::string> like = OptionalString(spec, "like")) {
        arguments.like = r::ValueOrStop(ResolveScaleKey(*like));
    }
    const std::vector<std::string> keys = Strings(spec, "subscale_keys");
    const std::vector<std::string> names = Strings(spec, "subscale_names");
    const Rcpp::IntegerVector lowest = spec["subscale_lowest"];
    const Rcpp::IntegerVector highest = spec["subscale_highest"];
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto at = static_cast<R_xlen_t>(k);
        arguments.subscales.push_back({keys[k], names[k], lowest[at], highest[at]});
    }
    const std::vector<std::string> composite = Strings(spec, "composite");
    if (composite.size() == 2) arguments.composite = NormsCompositeArgument{composite[0], composite[1]};
    arguments.lowRanksOfConcern = Strings(spec, "low_ranks_of_concern");
    arguments.key = OptionalString(spec, "key");
    arguments.title = OptionalString(spec, "title");
    arguments.groupColumn = OptionalString(spec, "group_column");
    const std::vector<std::string> columnKeys = Strings(spec, "column_keys");
    const std::vector<std::string> columnNames = Strings(spec, "column_names");
    for (std::size_t k = 0; k < columnKeys.size(); ++k) {
        if (const std::optional<ArgumentRecord> twice =
                AddColumnName(arguments.columnNames, columnKeys[k], columnNames[k])) {
            Rcpp::stop(r::ArgumentWords(*twice, "group_column"));
        }
    }
    const std::vector<std::string> reliabilityKeys = Strings(spec, "reliability_keys");
    const Rcpp::NumericVector reliabilities = spec["reliability_values"];
    for (std::size_t k = 0; k < reliabilityKeys.size(); ++k) {
        arguments.reliability[reliabilityKeys[k]] = reliabilities[static_cast<R_xlen_t>(k)];
    }
    return arguments;
}

NormsSampleCounter CounterOrStop(const NormsBuildArguments& arguments,
                                 const std::vector<std::string>& header) {
    try {
        return NormsSampleCounter(arguments, header);
    } catch (const ArgumentRefused& refused) {
        Rcpp::stop(r::ArgumentWords(refused.record(), "group_column"));
    }
}

}  // namespace

// The data's columns that the norms count (0-based): the score columns in
// field order, then the group column or -1.
// [[Rcpp::export(name = ".core_norms_columns")]]
Rcpp::IntegerVector CoreNormsColumns(std::vector<std::string> header, Rcpp::List spec) {
    const NormsSampleCounter counter = CounterOrStop(BuildArguments(spec), header);
    Rcpp::IntegerVector columns;
    for (const std::size_t column : counter.scoreColumns()) columns.push_back(static_cast<int>(column));
    columns.push_back(counter.groupColumn() ? static_cast<int>(*counter.groupColumn()) : -1);
    return columns;
}

// Counts the columns (those .core_norms_columns() named, the group's last
// or NULL) into norms: read_norms()'s result for the file's bytes, with the line
// that tells how many rows were counted and left out.
// [[Rcpp::export(name = ".core_build_norms")]]
Rcpp::List CoreBuildNorms(Rcpp::List columns, std::vector<std::string> columnNames, SEXP groupLabels,
                          std::vector<std::string> header, Rcpp::List spec, std::string fileName,
                          double rows) {
    NormsSampleCounter counter = CounterOrStop(BuildArguments(spec), header);
    const std::size_t scoreCount = counter.scoreColumns().size();
    const auto rowCount = static_cast<R_xlen_t>(rows);
    std::vector<r::ColumnCells> readers;
    for (std::size_t c = 0; c <= scoreCount; ++c) {
        const SEXP values = columns[static_cast<R_xlen_t>(c)];
        if (Rf_isNull(values)) continue;
        readers.emplace_back(values, c == scoreCount ? groupLabels : R_NilValue, columnNames[c],
                             counter.shape());
        if (readers.back().size() != rowCount)
            Rcpp::stop("column \"" + columnNames[c] + "\" is not as long as the data");
    }
    const bool grouped = readers.size() > scoreCount;
    std::vector<StudyCell> cells(scoreCount);
    std::vector<NormsScoreCell> scores(scoreCount);
    std::string code;
    try {
        for (R_xlen_t row = 0; row < rowCount; ++row) {
            for (std::size_t k = 0; k < scoreCount; ++k) {
                readers[k].readScore(row, cells[k]);
                scores[k] = cells[k].isNumber ? NormsScoreCell::of(cells[k].number)
                                              : NormsScoreCell::of(std::string_view(cells[k].text));
            }
            NormsGroupCell group;
            if (grouped) {
                readers[scoreCount].readStored(row, code);
                group.code = code;
                if (const std::string* label = readers[scoreCount].labelOf(row)) group.label = *label;
            }
            counter.addRow(scores, group);
            if ((row & 0xFFFF) == 0) Rcpp::checkUserInterrupt();
        }
        const BuiltNorms built = BuildNormsFile(counter, fileName);
        Rcpp::RawVector text(built.text.size());
        std::copy(built.text.begin(), built.text.end(), text.begin());
        Rcpp::List norms = NormsObject(built.scale, text, fileName);
        norms["count_line"] = NormsBuildCountLine(built);
        return norms;
    } catch (const NormsSampleError& refused) {
        Rcpp::stop(refused.what());
    } catch (const ArgumentRefused& refused) {
        Rcpp::stop(r::ArgumentWords(refused.record(), "group_column"));
    }
}
