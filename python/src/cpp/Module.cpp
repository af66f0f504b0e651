// The compiled module varnel._core: the core's calls with Python's types.
// The Python package (varnel/__init__.py) reads data frames into the plain
// arrays these functions take, and checks Python-only details.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "Arguments.hpp"
#include "CellText.hpp"
#include "FrameScoring.hpp"
#include "norms/NormsFile.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/AsciiText.hpp"
#include "study/BatchColumns.hpp"
#include "study/MessageText.hpp"
#include "study/NormsSampleCounter.hpp"
#include "study/RawScoreRanks.hpp"
#include "study/ResultColumns.hpp"
#include "study/ScaleListing.hpp"
#include "study/StudyColumns.hpp"
#include "study/TableFormat.hpp"

namespace py = pybind11;

namespace varnel::python {

namespace {

// A message quotes the cell it refuses, bytes that are no UTF-8 included:
// they come back as the surrogates they were read from.
py::str TextOf(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    // The decoder returns a new reference; stealing it hands over ownership, where borrowing would
    // leak the string.
    return py::reinterpret_steal<py::str>(decoded);
}

// Holds the arrays a FrameColumn points into for as long as the scoring runs.
struct HeldColumn {
    // Either the caller's own array or a contiguous copy made by HoldColumn; for a copy, this is
    // the reference that keeps its memory alive.
    py::array values;
    py::object blank;  // None, or an array of bool
};

FrameColumn ColumnOf(const HeldColumn& held) {
    FrameColumn column;
    const py::dtype type = held.values.dtype();
    if (type.is(py::dtype::of<double>())) {
        column.reals = static_cast<const double*>(held.values.data());
    } else if (type.is(py::dtype::of<std::int64_t>())) {
        column.integers = static_cast<const std::int64_t*>(held.values.data());
    } else if (type.kind() == 'O') {
        const auto* items = static_cast<PyObject* const*>(held.values.data());
        column.objects.reserve(static_cast<std::size_t>(held.values.size()));
        for (py::ssize_t i = 0; i < held.values.size(); ++i) {
            column.objects.push_back(ObjectCell(items[i]));
        }
    } else {
        throw std::invalid_argument("a column's values must be float64, int64 or object");
    }
    if (!held.blank.is_none()) {
        column.blank = static_cast<const bool*>(held.blank.cast<py::array>().data());
    }
    return column;
}

// pair is the values and then the mask or None. Both lengths are checked against rows here, since
// the scoring loop indexes the arrays without a check of its own.
HeldColumn HoldColumn(const py::tuple& pair, std::size_t rows) {
    // ColumnOf walks the values with a plain pointer, so they must be contiguous: a stepped slice
    // such as a[::2] is copied, a contiguous array is not. On failure ensure gives an empty handle
    // instead of raising, which the next test catches.
    HeldColumn held{py::array::ensure(pair[0], py::array::c_style), py::none()};
    if (!held.values || held.values.ndim() != 1 || static_cast<std::size_t>(held.values.size()) != rows) {
        throw std::invalid_argument("a column must be a one-dimensional array of every row");
    }
    if (!pair[1].is_none()) {
        // forcecast turns a mask of another type into bool, so that its bytes can be read as bool.
        auto blank = py::array_t<bool, py::array::c_style | py::array::forcecast>::ensure(pair[1]);
        if (!blank || static_cast<std::size_t>(blank.size()) != rows) {
            throw std::invalid_argument("a column's mask must have a value for every row");
        }
        held.blank = blank;
    }
    return held;
}

// No owner is passed for the memory, so NumPy copies the values and the vector may go away
// afterwards.
template <typename T>
py::array_t<T> ArrayOf(const std::vector<T>& values) {
    return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The added columns as three blocks with a row per column, which pandas takes
// as they are: raw scores, where they are missing, and PR and limits (three
// rows per slot).
struct SlotBlocks {
    py::array_t<std::int64_t> raw;
    py::array_t<bool> missing;
    py::array_t<double> percent;
    std::vector<SlotColumns> columns;

    // The new arrays are not zeroed. Their content is defined only once ScoreFrameColumns has
    // stored every row of every slot.
    SlotBlocks(std::size_t slots, std::size_t rows)
        : raw({static_cast<py::ssize_t>(slots), static_cast<py::ssize_t>(rows)}),
          missing({static_cast<py::ssize_t>(slots), static_cast<py::ssize_t>(rows)}),
          percent({static_cast<py::ssize_t>(slots * 3), static_cast<py::ssize_t>(rows)}),
          columns(slots) {
        for (std::size_t i = 0; i < slots; ++i) {
            columns[i].raw = raw.mutable_data() + i * rows;
            columns[i].missing = missing.mutable_data() + i * rows;
            for (std::size_t part = 0; part < 3; ++part) {
                // Each row of a block is one whole column. With three rows per slot, the lower
                // limit (part 1) of slot 1 is row 1 * 3 + 1 = 4 and starts 4 * rows values into
                // the block.
                columns[i].percent[part] = percent.mutable_data() + (i * 3 + part) * rows;
            }
        }
    }
};

BatchRequest RequestOf(const ScaleHandle& scale, const std::string& method, int level,
                       const std::string& prefix) {
    return {scale.scale, MethodArgument(method), static_cast<Real>(LevelArgument(level)), prefix};
}

// The scale's columns in field order (then the group), as positions in the
// frame's header; the frame must not hold a column scoring adds. pairs are
// columns= as (key, name); groupColumn is the column groupArgument names.
std::vector<int> ResolveColumns(const std::vector<std::string>& header, const ScaleHandle& handle,
                                const ColumnNamePairs& pairs, const std::optional<std::string>& groupColumn,
                                const std::string& groupArgument, const std::string& prefix) {
    const ScaleDescription& scale = *handle.scale;
    try {
        const ColumnNameMap names = StudyColumnNames(pairs, scale, groupColumn);
        const BatchColumns columns = ResolveStudyColumns(header, scale, names, prefix);
        std::vector<int> positions(columns.score.begin(), columns.score.begin() + scale.fieldCount);
        if (columns.group >= 0) positions.push_back(columns.group);
        return positions;
    } catch (const ArgumentRefused& refused) {
        throw std::invalid_argument(PythonWords(refused.record(), groupArgument));
    }
}

// columns as score_columns takes them: a (values, mask) pair for each
// score field in order, then one for the group where the scale has groups;
// the scorer reads that many.
void CheckColumnPairs(const ScaleDescription& scale, const py::list& pairs) {
    const std::size_t needed =
        static_cast<std::size_t>(scale.fieldCount) + (scale.groupSelectsNorms() ? 1 : 0);
    if (pairs.size() != needed) {
        throw std::invalid_argument("columns: the " + scale.title + " reads " + std::to_string(needed) +
                                    " columns (its score fields, then the group), not " +
                                    std::to_string(pairs.size()));
    }
    for (const py::handle pair : pairs) {
        if (!py::isinstance<py::tuple>(pair) || py::len(pair) != 2) {
            throw std::invalid_argument("columns: each column must be a (values, mask or None) tuple");
        }
    }
}

py::dict ScoreColumns(const ScaleHandle& scale, const std::string& method, int level, const py::list& pairs,
                      std::size_t rows, unsigned threads) {
    CheckColumnPairs(*scale.scale, pairs);
    const BatchRequest request = RequestOf(scale, method, level, "");
    std::vector<HeldColumn> held;
    std::vector<FrameColumn> columns;
    for (const py::handle pair : pairs) {
        held.push_back(HoldColumn(pair.cast<py::tuple>(), rows));
        columns.push_back(ColumnOf(held.back()));
    }
    SlotBlocks blocks(ScaleSlots(*request.scale).size(), rows);
    FrameScores scores;
    {
        py::gil_scoped_release unlocked;
        scores = ScoreFrameColumns(request, columns, rows, blocks.columns, ThreadPoolRowRunner(threads));
    }
    py::dict result;
    result["raw"] = blocks.raw;
    result["missing"] = blocks.missing;
    result["percent"] = blocks.percent;
    // Only the rows with an error: the package fills the rest with pandas' NA
    // in one step, which costs a fraction of a Python object per row.
    py::array_t<std::int64_t> errorRows(static_cast<py::ssize_t>(scores.errors.size()));
    py::list errorTexts(scores.errors.size());
    auto rowsOut = errorRows.mutable_unchecked<1>();
    for (std::size_t i = 0; i < scores.errors.size(); ++i) {
        rowsOut(static_cast<py::ssize_t>(i)) = static_cast<std::int64_t>(scores.errors[i].row);
        errorTexts[i] = TextOf(scores.errors[i].message);
    }
    result["error_rows"] = errorRows;
    result["error_texts"] = errorTexts;
    result["summary"] = TallyLine(scores.tally);
    return result;
}

// Names and variable labels of the columns scoring adds, in order.
std::vector<std::pair<std::string, std::string>> ResultColumns(const ScaleHandle& scale,
                                                               const std::string& method, int level,
                                                               const std::string& prefix) {
    const BatchRequest request = RequestOf(scale, method, level, prefix);
    const std::vector<std::string> names = ResultColumnNames(*request.scale, prefix);
    std::vector<std::pair<std::string, std::string>> columns;
    std::size_t n = 0;
    for (const std::size_t k : ScaleSlots(*request.scale)) {
        for (int what = 0; what < 4; ++what) {
            // Four names per slot, in slot order, then the error column: with 2 slots, names 0 to
            // 3 and 4 to 7 belong to the slots and 8 is the error. at throws if the list of names
            // is shorter than this.
            columns.emplace_back(names.at(n++), ResultColumnLabel(request, k, what));
        }
    }
    columns.emplace_back(names.at(n), "Entry error");  // as batch labels it in a .sav file
    return columns;
}

// The table's columns by name, in order. group names the normative group;
// groupArgument is how the caller named it.
py::dict Table(const ScaleHandle& scale, const std::string& method, int level,
               const std::optional<std::string>& group, const std::string& groupArgument) {
    TableRequest request;
    request.scale = scale.scale;
    request.method = MethodArgument(method);
    request.intervalLevel = static_cast<Real>(LevelArgument(level));
    request.group = NormsGroup(scale.scale, GroupArgument(*scale.scale, group, groupArgument), groupArgument);
    TableColumns columns;
    {
        py::gil_scoped_release unlocked;
        columns = TableColumnValues(request, BuildConversionTable(request));
    }
    const std::array<py::object, TableColumnNames.size()> values = {
        py::cast(columns.subscale),
        ArrayOf(std::vector<std::int64_t>(columns.raw.begin(), columns.raw.end())),
        ArrayOf(columns.countAt),
        ArrayOf(columns.countBelow),
        ArrayOf(columns.percent[0]),
        ArrayOf(columns.percent[1]),
        ArrayOf(columns.percent[2])};
    py::dict table;
    for (std::size_t c = 0; c < values.size(); ++c) {
        table[py::str(std::string(TableColumnNames[c]))] = values[c];
    }
    return table;
}

std::string CaseReport(const ScaleHandle& handle, const py::sequence& scores,
                       const std::optional<std::string>& group, const std::string& groupArgument,
                       const std::string& method, int level, bool listSummary,
                       const std::vector<std::string>& notesLines) {
    const std::optional<std::size_t> chosen = GroupArgument(*handle.scale, group, groupArgument);
    NormsGroup(handle.scale, chosen, groupArgument);  // a missing group is the group argument's fault
    CheckScoreCountArgument(*handle.scale, scores.size());
    std::vector<StudyCell> cells;
    for (const py::handle score : scores) cells.push_back(ObjectCell(score));
    const StudyCase studyCase = CaseArgument(handle.scale, chosen, cells);
    ComputeOptions options;
    options.method = MethodArgument(method);
    options.intervalLevel = static_cast<Real>(LevelArgument(level));
    options.listSummary = listSummary;
    options.notesLines = notesLines;
    const auto computed = ComputeStudyCase(studyCase, options);
    if (const auto* message = std::get_if<UserMessage>(&computed)) {
        throw std::invalid_argument("scores: " + MessageOneLine(message->text));
    }
    std::string report;
    for (const std::string& line : std::get<ComputedCase>(computed).reportLines) {
        report += line + '\n';
    }
    return report;
}

py::tuple PercentileRanks(const ScaleHandle& scale, const std::string& subscale,
                          const py::array_t<double, py::array::c_style | py::array::forcecast>& raw,
                          const std::optional<std::string>& group, const std::string& groupArgument,
                          const std::string& method, int level) {
    RanksRequest request;
    request.scale = scale.scale;
    request.slot = SubscaleArgument(*scale.scale, subscale);
    request.group = NormsGroup(scale.scale, GroupArgument(*scale.scale, group, groupArgument), groupArgument);
    request.method = MethodArgument(method);
    request.intervalLevel = static_cast<Real>(LevelArgument(level));
    std::array<std::vector<double>, 3> ranks;
    {
        py::gil_scoped_release unlocked;
        // Values are read in C order and counted over all dimensions, so the three results are
        // one-dimensional whatever the shape of raw.
        ranks = RanksOfRawScores(request, raw.data(), static_cast<std::size_t>(raw.size()));
    }
    return py::make_tuple(ArrayOf(ranks[0]), ArrayOf(ranks[1]), ArrayOf(ranks[2]));
}

// The catalogue's columns by name, in order.
py::dict Scales() {
    const ScaleListingValues listing = ScaleListing();
    const std::array<py::object, ScaleListingColumns.size()> values = {
        py::cast(listing.scale),   py::cast(listing.title),     py::cast(listing.subscale),
        py::cast(listing.name),    py::cast(listing.caption),   py::cast(listing.lowest),
        py::cast(listing.highest), py::cast(listing.composite), py::cast(listing.genderSelectsNorms)};
    py::dict columns;
    for (std::size_t c = 0; c < values.size(); ++c) {
        columns[py::str(std::string(ScaleListingColumns[c]))] = values[c];
    }
    return columns;
}

// For the tests: the ranges a pool of `threads` gives `rows` rows, in order,
// and how many threads ran them; the range holding failingRow (if any) throws.
py::tuple RowRanges(std::size_t rows, unsigned threads, std::optional<std::size_t> failingRow) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::unordered_set<std::thread::id> runners;
    std::mutex recording;
    {
        py::gil_scoped_release unlocked;
        ThreadPoolRowRunner(threads).run(rows, [&](std::size_t begin, std::size_t end) {
            const std::lock_guard<std::mutex> recorded(recording);
            ranges.emplace_back(begin, end);
            runners.insert(std::this_thread::get_id());
            if (failingRow && begin <= *failingRow && *failingRow < end) {
                throw std::runtime_error("row " + std::to_string(*failingRow) + " failed");
            }
        });
    }
    std::sort(ranges.begin(), ranges.end());
    return py::make_tuple(ranges, runners.size());
}

// A norms file's text as the scale it describes; a bad file raises
// ValueError with the core's one-line message naming the file and the place.
ScaleHandle ReadNorms(const py::bytes& text, const std::string& fileName) {
    // A view into the bytes object without a copy; the argument keeps it alive until the call
    // returns.
    const std::string_view view = text;
    try {
        // The scale is shared and const: handles and requests may point to the same one, and
        // threads can read it without a lock.
        return {std::make_shared<const ScaleDescription>(ReadNormsFile(view, fileName))};
    } catch (const NormsFileError& refused) {
        throw std::invalid_argument(refused.what());
    }
}

py::list SubscaleKeys(const ScaleHandle& handle) {
    py::list keys;
    for (const SubscaleDescription& subscale : handle.scale->subscales) {
        if (subscale.present) keys.append(subscale.columnKey);
    }
    return keys;
}

// The labels of the groups where they select the norms; none otherwise.
py::list GroupLabels(const ScaleHandle& handle) {
    py::list labels;
    if (!handle.scale->groupSelectsNorms()) return labels;
    for (const NormGroup& group : handle.scale->groups) labels.append(group.label);
    return labels;
}

// An empty string tells Python that the norms don't depend on a group, in line with the empty list
// from GroupLabels.
std::string Grouping(const ScaleHandle& handle) {
    return handle.scale->groupSelectsNorms() ? ToLowerAscii(handle.scale->groupingName) : std::string();
}

// ValueError with a message that may quote a cell's bytes that are no UTF-8.
[[noreturn]] void RaiseValueError(const std::string& message) {
    PyErr_SetObject(PyExc_ValueError, TextOf(message).ptr());
    throw py::error_already_set();
}

using SubscaleTuple = std::tuple<std::string, std::string, std::int32_t, std::int32_t>;

// build_norms()'s arguments, their types checked by the package: the
// subscales as (key, name, lowest, highest), the composite as (key, name),
// columns= and reliability= as (key, value) pairs.
NormsBuildArguments NormsArguments(
    const std::optional<std::string>& like, const std::vector<SubscaleTuple>& subscales,
    const std::optional<std::pair<std::string, std::string>>& composite,
    const std::vector<std::string>& lowRanksOfConcern, const std::optional<std::string>& key,
    const std::optional<std::string>& title, const std::optional<std::string>& groupColumn,
    const ColumnNamePairs& columns, const std::vector<std::pair<std::string, double>>& reliability) {
    NormsBuildArguments arguments;
    if (like) {
        Resolved<ScaleKind> kind = ResolveScaleKey(*like);
        if (const auto* refused = std::get_if<ArgumentRecord>(&kind)) {
            throw std::invalid_argument(NormsBuildWords(*refused));
        }
        arguments.like = std::get<ScaleKind>(kind);
    }
    for (const auto& [subscaleKey, name, lowest, highest] : subscales) {
        arguments.subscales.push_back({subscaleKey, name, lowest, highest});
    }
    if (composite) arguments.composite = NormsCompositeArgument{composite->first, composite->second};
    arguments.lowRanksOfConcern = lowRanksOfConcern;
    arguments.key = key;
    arguments.title = title;
    arguments.groupColumn = groupColumn;
    for (const auto& [columnKey, name] : columns) {
        if (const std::optional<ArgumentRecord> twice =
                AddColumnName(arguments.columnNames, columnKey, name)) {
            throw std::invalid_argument(NormsBuildWords(*twice));
        }
    }
    for (const auto& [slotKey, value] : reliability) arguments.reliability[slotKey] = value;
    return arguments;
}

NormsSampleCounter NormsCounter(const NormsBuildArguments& arguments,
                                const std::vector<std::string>& header) {
    try {
        return NormsSampleCounter(arguments, header);
    } catch (const ArgumentRefused& refused) {
        throw std::invalid_argument(NormsBuildWords(refused.record()));
    }
}

// The frame's columns the norms count, as positions in its header: the score
// columns in field order, then the group column or -1.
std::vector<int> NormsColumns(const NormsBuildArguments& arguments, const std::vector<std::string>& header) {
    const NormsSampleCounter counter = NormsCounter(arguments, header);
    std::vector<int> positions;
    for (const std::size_t column : counter.scoreColumns()) positions.push_back(static_cast<int>(column));
    positions.push_back(counter.groupColumn() ? static_cast<int>(*counter.groupColumn()) : -1);
    return positions;
}

// A group cell as a norms build counts it: a number by its stored digits
// ("1", not "1.0"), text as it is; there are no value labels in a frame.
NormsGroupCell GroupCellOf(const StudyCell& cell, std::string& code) {
    if (cell.isNumber) {
        if (std::isnan(cell.number)) return {true, {}, std::nullopt};
        code = StoredNumberText(cell.number);
    } else {
        code = cell.text;
    }
    return {false, code, std::nullopt};
}

// Counts the columns NormsColumns named ((values, mask) pairs as for
// score_columns, the group's last where there is one) into norms: the scale
// read back, the file's bytes and the line that tells how many rows were counted.
py::dict BuildNorms(const NormsBuildArguments& arguments, const std::vector<std::string>& header,
                    const py::list& pairs, std::size_t rows, const std::string& fileName) {
    NormsSampleCounter counter = NormsCounter(arguments, header);
    const std::size_t scoreCount = counter.scoreColumns().size();
    const std::size_t needed = scoreCount + (counter.groupColumn() ? 1 : 0);
    if (pairs.size() != needed) {
        throw std::invalid_argument("columns: the norms read " + std::to_string(needed) + " columns, not " +
                                    std::to_string(pairs.size()));
    }
    std::vector<HeldColumn> held;
    std::vector<FrameColumn> columns;
    for (const py::handle pair : pairs) {
        if (!py::isinstance<py::tuple>(pair) || py::len(pair) != 2) {
            throw std::invalid_argument("columns: each column must be a (values, mask or None) tuple");
        }
        held.push_back(HoldColumn(pair.cast<py::tuple>(), rows));
        columns.push_back(ColumnOf(held.back()));
    }
    BuiltNorms built;
    std::optional<std::string> refusal;
    {
        py::gil_scoped_release unlocked;
        std::vector<StudyCell> cells(needed);
        std::vector<NormsScoreCell> scores(scoreCount);
        std::string code;
        try {
            for (std::size_t row = 0; row < rows; ++row) {
                for (std::size_t k = 0; k < needed; ++k) columns[k].readCell(row, cells[k]);
                for (std::size_t k = 0; k < scoreCount; ++k) {
                    scores[k] = cells[k].isNumber ? NormsScoreCell::of(cells[k].number)
                                                  : NormsScoreCell::of(std::string_view(cells[k].text));
                }
                const NormsGroupCell group =
                    needed > scoreCount ? GroupCellOf(cells[scoreCount], code) : NormsGroupCell{};
                counter.addRow(scores, group);
            }
            built = BuildNormsFile(counter, fileName);
        } catch (const NormsSampleError& refused) {
            refusal = refused.what();
        } catch (const ArgumentRefused& refused) {
            refusal = NormsBuildWords(refused.record());
        }
    }
    if (refusal) RaiseValueError(*refusal);
    py::dict result;
    result["scale"] = ScaleHandle{built.scale};
    result["text"] = py::bytes(built.text);
    result["count_line"] = NormsBuildCountLine(built);
    return result;
}

}  // namespace

}  // namespace varnel::python

PYBIND11_MODULE(_core, module) {
    using namespace varnel::python;
    module.doc() = "The Varnel core's scoring, conversion tables and reports";
    py::class_<ScaleHandle>(module, "Scale")
        .def_property_readonly("key", [](const ScaleHandle& handle) { return handle.scale->key; })
        .def_property_readonly("title", [](const ScaleHandle& handle) { return handle.scale->title; })
        .def_property_readonly("built_in",
                               [](const ScaleHandle& handle) { return handle.scale->builtIn.has_value(); })
        .def_property_readonly("subscales", &SubscaleKeys)
        .def_property_readonly("groups", &GroupLabels)
        .def_property_readonly("grouping", &Grouping)
        .def("norms_file_text",
             [](const ScaleHandle& handle) { return py::bytes(WriteNormsFile(*handle.scale)); });
    module.def("scale", &ScaleArgument);
    module.def("level", &LevelArgument);
    module.def("read_norms", &ReadNorms);
    module.attr("largest_norms_file") = varnel::LargestNormsFile;
    py::class_<varnel::NormsBuildArguments>(module, "NormsArguments").def(py::init(&NormsArguments));
    module.def("norms_columns", &NormsColumns);
    module.def("build_norms", &BuildNorms);
    module.def("scales", &Scales);
    module.def("resolve_columns", &ResolveColumns);
    module.def("score_columns", &ScoreColumns);
    module.def("result_columns", &ResultColumns);
    module.def("table", &Table);
    module.def("case_report", &CaseReport);
    module.def("percentile_ranks", &PercentileRanks);
    module.def("_row_ranges", &RowRanges, py::arg("rows"), py::arg("threads"),
               py::arg("failing_row") = py::none());
}
