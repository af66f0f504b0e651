#include "cli/batch/StatWriter.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch/BatchOutput.hpp"
#include "cli/files/FileError.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentNames.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel {

namespace {

constexpr std::string_view ErrorLabel = ErrorColumnLabel;

// The library hands over a row at a time; the output gets them in pieces
// of this size.
constexpr std::size_t WriteBufferBytes = std::size_t{1} << 20;

struct WriteContext {
    const std::function<void(std::string_view)>& write;
    std::exception_ptr failure;
    std::string error;
    std::string buffer;

    // Throws what write throws.
    void flush() {
        if (buffer.empty()) return;
        write(buffer);
        buffer.clear();
    }
};

ssize_t WriteBytes(const void* data, size_t length, void* context) {
    auto& target = *static_cast<WriteContext*>(context);
    if (target.failure) return -1;  // the first failure is the one to report
    try {
        target.buffer.append(static_cast<const char*>(data), length);
        if (target.buffer.size() >= WriteBufferBytes) target.flush();
        return static_cast<ssize_t>(length);
    } catch (...) {
        target.failure = std::current_exception();
        return -1;
    }
}

bool SameFamily(DataFormat a, DataFormat b) {
    const auto family = [](DataFormat format) {
        return format == DataFormat::Zsav || format == DataFormat::Por ? DataFormat::Sav : format;
    };
    return family(a) == family(b);
}

// Stata's tag for a tagged missing value read from any file: SAS's special
// missing values .A to .Z are Stata's .a to .z; SAS's ._ (or anything else)
// has none, and is written as plain missing (0).
char StataTag(char tag) {
    if (tag >= 'a' && tag <= 'z') return tag;
    if (tag >= 'A' && tag <= 'Z') return static_cast<char>(tag - 'A' + 'a');
    return 0;
}

// A label set's tagged values as Stata tags, each tag once (the first label).
std::vector<std::pair<char, std::string>> StataTaggedLabels(const StatLabelSet& set) {
    std::vector<std::pair<char, std::string>> labels;
    for (const auto& [tag, label] : set.taggedLabels) {
        const char stataTag = StataTag(tag);
        const bool taken = std::any_of(labels.begin(), labels.end(), [stataTag](const auto& labelled) {
            return labelled.first == stataTag;
        });
        if (stataTag != 0 && !taken) labels.emplace_back(stataTag, label);
    }
    return labels;
}

// SPSS keeps every number as a double; Stata keeps the column's own type.
readstat_type_t OutputType(DataFormat format, const StatColumn& column) {
    if (column.isText()) return READSTAT_TYPE_STRING;
    return format == DataFormat::Sav ? READSTAT_TYPE_DOUBLE : column.type;
}

class StatFileWriter {
public:
    StatFileWriter(DataFormat format, const StatTable& input, DataFormat inputFormat,
                   const BatchRequest& request, WriteContext& context, int dtaVersion, bool compressSav)
        : m_format(format),
          m_input(input),
          m_inputFormat(inputFormat),
          m_request(request),
          m_context(context),
          m_dtaVersion(dtaVersion) {
        m_writer = readstat_writer_init();
        if (m_format == DataFormat::Dta) readstat_writer_set_file_format_version(m_writer, m_dtaVersion);
        if (m_format == DataFormat::Sav && compressSav) {
            readstat_writer_set_compression(m_writer, READSTAT_COMPRESS_ROWS);
        }
        m_context.buffer.reserve(WriteBufferBytes);
        readstat_set_data_writer(m_writer, WriteBytes);
        readstat_writer_set_error_handler(m_writer, [](const char* message, void* context) {
            auto& target = *static_cast<WriteContext*>(context);
            if (message != nullptr && target.error.empty()) target.error = message;
        });
    }
    ~StatFileWriter() { readstat_writer_free(m_writer); }
    StatFileWriter(const StatFileWriter&) = delete;
    StatFileWriter& operator=(const StatFileWriter&) = delete;

    void write(const std::vector<ScoredRow>& rows) {
        tagUserMissingCodes();
        addLabelSets();
        addInputColumns();
        addResultColumns(rows);
        const long count = static_cast<long>(rows.size());
        check(m_format == DataFormat::Sav ? readstat_begin_writing_sav(m_writer, &m_context, count)
                                          : readstat_begin_writing_dta(m_writer, &m_context, count));
        // Names the format does not allow are found only now, and writing
        // a row with one of them crashes ReadStat.
        std::set<std::string> names;
        for (int i = 0; readstat_variable_t* variable = readstat_get_variable(m_writer, i); ++i) {
            const char* given = readstat_variable_get_name(variable);
            const std::string name = given != nullptr ? given : "";
            const readstat_error_t error = readstat_validate_variable(m_writer, variable);
            if (error != READSTAT_OK) refuseColumn(name, readstat_error_message(error));
            // SPSS does not tell names apart by case; Stata does. A second
            // column of one name is typically an input that was scored before.
            if (!names.insert(m_format == DataFormat::Sav ? ToLowerAscii(name) : name).second) {
                refuseColumn(name, "the name is used twice (was the input scored before?)");
            }
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            check(readstat_begin_row(m_writer));
            writeInputRow(r);
            writeResults(rows[r]);
            check(readstat_end_row(m_writer));
        }
        check(readstat_end_writing(m_writer));
        m_context.flush();
    }

private:
    [[noreturn]] void refuseColumn(const std::string& name, const std::string& reason) const {
        throw StatWriteError("cannot write as " + std::string(DataFormatTitle(m_format)) +
                             " file: column \"" + PrintableText(name) + "\": " + reason);
    }

    void check(readstat_error_t error) const {
        if (m_context.failure) std::rethrow_exception(m_context.failure);
        if (error == READSTAT_OK) return;
        // The machine's shortage, not the study's fault.
        if (error == READSTAT_ERROR_MALLOC) throw std::bad_alloc();
        std::string reason = readstat_error_message(error);
        if (!m_context.error.empty()) reason += " (" + m_context.error + ")";
        throw StatWriteError("cannot write as " + std::string(DataFormatTitle(m_format)) +
                             " file: " + reason);
    }

    void addLabelSets() {
        for (const StatLabelSet& set : m_input.labelSets) {
            const bool text = set.type == READSTAT_TYPE_STRING || set.type == READSTAT_TYPE_STRING_REF;
            // Stata labels whole numbers only.
            const readstat_type_t type = text                          ? READSTAT_TYPE_STRING
                                         : m_format == DataFormat::Dta ? READSTAT_TYPE_INT32
                                                                       : READSTAT_TYPE_DOUBLE;
            readstat_label_set_t* labels = readstat_add_label_set(m_writer, type, set.name.c_str());
            for (const auto& [value, label] : set.numberLabels) {
                if (type == READSTAT_TYPE_INT32) {
                    readstat_label_int32_value(labels, static_cast<int32_t>(value), label.c_str());
                } else {
                    readstat_label_double_value(labels, value, label.c_str());
                }
            }
            for (const auto& [value, label] : set.textLabels) {
                readstat_label_string_value(labels, value.c_str(), label.c_str());
            }
            if (m_format == DataFormat::Dta) {
                for (const auto& [tag, label] : StataTaggedLabels(set)) {
                    readstat_label_tagged_value(labels, tag, label.c_str());
                }
            }
            m_labelSets.emplace_back(set.name, labels);
        }
    }

    // Stata has no user-missing values: each distinct code that occurs in a
    // column becomes a tagged missing value (.a, .b, ... in the codes'
    // order), so that no code turns into a valid value.
    void tagUserMissingCodes() {
        constexpr std::size_t Tags = 26;
        m_tags.assign(m_input.columns.size(), {});
        if (m_format != DataFormat::Dta) return;
        for (std::size_t c = 0; c < m_input.columns.size(); ++c) {
            const StatColumn& column = m_input.columns[c];
            if (column.isText() || column.missing.empty()) continue;
            std::set<double> codes;
            const StatCells& cells = m_input.values(c);
            for (std::size_t r = 0; r < cells.size(); ++r) {
                const StatValue value = cells.at(r);
                if (isUserMissing(column, value)) codes.insert(value.number);
            }
            if (codes.size() > Tags) {
                refuseColumn(column.name, std::to_string(codes.size()) +
                                              " different user-missing codes occur, and Stata has 26 tagged "
                                              "missing values (.a to .z) to keep them apart");
            }
            char tag = 'a';
            for (const double code : codes) m_tags[c].emplace_back(code, tag++);
        }
    }

    static bool isUserMissing(const StatColumn& column, const StatValue& value) {
        return !value.systemMissing && value.tag == 0 && IsMissingValue(column, value);
    }

    char tagOf(std::size_t c, double code) const {
        for (const auto& [tagged, tag] : m_tags[c]) {
            if (tagged == code) return tag;
        }
        return 0;
    }

    // The column's value labels with a label for each of its tags that
    // keeps the code and its label ("99 Not answered"): a set of its own,
    // as the column's set may be shared with others.
    readstat_label_set_t* taggedLabelSet(std::size_t c) {
        const StatColumn& column = m_input.columns[c];
        constexpr std::size_t LongestName = 32;
        std::string name = column.name;
        for (int n = 1; labelSetNamed(name) != nullptr; ++n) {
            const std::string number = std::to_string(n);
            name.assign(column.name, 0, LongestName - 1 - number.size());
            name += '_';
            name += number;
        }
        readstat_label_set_t* labels = readstat_add_label_set(m_writer, READSTAT_TYPE_INT32, name.c_str());
        for (const StatLabelSet& set : m_input.labelSets) {
            if (set.name != column.labelSet) continue;
            for (const auto& [value, label] : set.numberLabels) {
                if (tagOf(c, value) == 0)
                    readstat_label_int32_value(labels, static_cast<int32_t>(value), label.c_str());
            }
            for (const auto& [tag, label] : StataTaggedLabels(set))
                readstat_label_tagged_value(labels, tag, label.c_str());
        }
        for (const auto& [code, tag] : m_tags[c]) {
            StatValue value;
            value.number = code;
            std::string text = StoredNumberText(code);
            if (const std::string* label = ValueLabel(m_input, column, value)) text += " " + *label;
            readstat_label_tagged_value(labels, tag, text.c_str());
        }
        m_labelSets.emplace_back(name, labels);
        return labels;
    }

    readstat_label_set_t* labelSetNamed(const std::string& name) const {
        for (const auto& [setName, labels] : m_labelSets) {
            if (setName == name) return labels;
        }
        return nullptr;
    }

    void addInputColumns() {
        for (const StatColumn& column : m_input.columns) {
            if (column.name.empty()) {
                throw StatWriteError("cannot write as " + std::string(DataFormatTitle(m_format)) +
                                     " file: column " + std::to_string(m_inputVariables.size() + 1) +
                                     " has no name (name every column of the header)");
            }
            const std::size_t width = column.isText() ? textWidth(m_inputVariables.size()) : 0;
            readstat_variable_t* variable =
                readstat_add_variable(m_writer, column.name.c_str(), OutputType(m_format, column), width);
            readstat_variable_set_label(variable, column.label.c_str());
            // A text's format is its width (A8), which UTF-8 may have widened.
            const bool sameWidth = !column.isText() || width == column.storageWidth;
            if ((SameFamily(m_format, m_inputFormat) || column.formatForOutput) && !column.format.empty() &&
                sameWidth) {
                readstat_variable_set_format(variable, column.format.c_str());
            }
            if (!m_tags[m_inputVariables.size()].empty()) {
                readstat_variable_set_label_set(variable, taggedLabelSet(m_inputVariables.size()));
            } else if (readstat_label_set_t* labels = labelSetNamed(column.labelSet)) {
                readstat_variable_set_label_set(variable, labels);
            }
            // What SPSS gives a column that says nothing of either.
            readstat_variable_set_measure(variable, column.measure != READSTAT_MEASURE_UNKNOWN
                                                        ? column.measure
                                                    : column.isText() ? READSTAT_MEASURE_NOMINAL
                                                                      : READSTAT_MEASURE_SCALE);
            readstat_variable_set_alignment(variable, column.alignment != READSTAT_ALIGNMENT_UNKNOWN
                                                          ? column.alignment
                                                      : column.isText() ? READSTAT_ALIGNMENT_LEFT
                                                                        : READSTAT_ALIGNMENT_RIGHT);
            const int shown = column.isText() ? static_cast<int>(width) : 8;
            readstat_variable_set_display_width(
                variable, column.displayWidth > 0 && sameWidth ? column.displayWidth : shown);
            if (m_format == DataFormat::Sav) {
                for (const StatMissingRange& range : column.missing) {
                    if (column.isText()) {
                        readstat_variable_add_missing_string_value(variable, range.text.c_str());
                    } else {
                        readstat_variable_add_missing_double_range(variable, range.low, range.high);
                    }
                }
            }
            m_inputVariables.push_back(variable);
        }
    }

    // The most bytes a text may take in the output format.
    std::size_t longestText() const {
        constexpr std::size_t Spss = 32767;
        constexpr std::size_t Stata = 2045;
        constexpr std::size_t OldStata = 244;
        if (m_format == DataFormat::Sav) return Spss;
        return m_dtaVersion < 117 ? OldStata : Stata;
    }

    // The input's width where its every text fits (A6 stays A6), else its
    // widest text's; refuses a text longer than the format holds.
    std::size_t textWidth(std::size_t c) const {
        const StatColumn& column = m_input.columns[c];
        std::size_t widest = 0;
        const StatCells& cells = m_input.values(c);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            const std::size_t bytes = cells.at(r).text.size();
            if (bytes > longestText()) {
                refuseColumn(column.name, "row " + std::to_string(r + 1) + " holds a text of " +
                                              std::to_string(bytes) + " bytes, and this format holds " +
                                              std::to_string(longestText()) + " at most");
            }
            widest = std::max(widest, bytes);
        }
        const std::size_t width =
            column.storageWidth <= longestText() ? std::max(column.storageWidth, widest) : widest;
        return std::max<std::size_t>(width, 1);
    }

    void addResultColumns(const std::vector<ScoredRow>& rows) {
        const std::vector<std::string> names = ResultColumnNames(*m_request.scale, m_request.outputPrefix);
        std::size_t n = 0;
        for (const std::size_t k : ScaleSlots(*m_request.scale)) {
            for (int what = 0; what < 4; ++what) {
                readstat_variable_t* variable =
                    readstat_add_variable(m_writer, names[n++].c_str(), READSTAT_TYPE_DOUBLE, 0);
                readstat_variable_set_label(variable, ResultColumnLabel(m_request, k, what).c_str());
                readstat_variable_set_measure(variable, READSTAT_MEASURE_SCALE);
                readstat_variable_set_alignment(variable, READSTAT_ALIGNMENT_RIGHT);
                if (what > 0) {
                    readstat_variable_set_format(variable, m_format == DataFormat::Sav ? "F9.4" : "%9.4f");
                }
                m_resultVariables.push_back(variable);
            }
        }
        std::size_t width = 1;
        for (const ScoredRow& row : rows) width = std::max(width, std::min(row.error.size(), longestText()));
        m_errorVariable = readstat_add_variable(m_writer, names.back().c_str(), READSTAT_TYPE_STRING, width);
        readstat_variable_set_label(m_errorVariable, std::string(ErrorLabel).c_str());
        readstat_variable_set_measure(m_errorVariable, READSTAT_MEASURE_NOMINAL);
        readstat_variable_set_display_width(m_errorVariable, static_cast<int>(width));
        readstat_variable_set_alignment(m_errorVariable, READSTAT_ALIGNMENT_LEFT);
    }

    void writeInputRow(std::size_t r) {
        for (std::size_t c = 0; c < m_inputVariables.size(); ++c) {
            writeValue(c, m_inputVariables[c], m_input.value(r, c));
        }
    }

    void writeValue(std::size_t c, readstat_variable_t* variable, const StatValue& value) {
        const StatColumn& column = m_input.columns[c];
        if (column.isText()) {
            m_text.assign(value.text);
            check(readstat_insert_string_value(m_writer, variable, m_text.c_str()));
            return;
        }
        if (!m_tags[c].empty() && isUserMissing(column, value)) {
            check(readstat_insert_tagged_missing_value(m_writer, variable, tagOf(c, value.number)));
            return;
        }
        if (m_format == DataFormat::Dta && StataTag(value.tag) != 0) {
            check(readstat_insert_tagged_missing_value(m_writer, variable, StataTag(value.tag)));
            return;
        }
        if (value.systemMissing || value.tag != 0) {
            check(readstat_insert_missing_value(m_writer, variable));
            return;
        }
        switch (OutputType(m_format, column)) {
            case READSTAT_TYPE_INT8:
                check(readstat_insert_int8_value(m_writer, variable, static_cast<int8_t>(value.number)));
                break;
            case READSTAT_TYPE_INT16:
                check(readstat_insert_int16_value(m_writer, variable, static_cast<int16_t>(value.number)));
                break;
            case READSTAT_TYPE_INT32:
                check(readstat_insert_int32_value(m_writer, variable, static_cast<int32_t>(value.number)));
                break;
            case READSTAT_TYPE_FLOAT:
                check(readstat_insert_float_value(m_writer, variable, static_cast<float>(value.number)));
                break;
            default:
                check(readstat_insert_double_value(m_writer, variable, value.number));
                break;
        }
    }

    // The numbers as the CSV output prints them, so both hold the same.
    void writeResults(const ScoredRow& row) {
        std::size_t v = 0;
        for (const std::size_t k : ScaleSlots(*m_request.scale)) {
            const IntervalCells* cells = row.cells[k];
            for (int what = 0; what < 4; ++what, ++v) {
                if (cells == nullptr) {
                    check(readstat_insert_missing_value(m_writer, m_resultVariables[v]));
                    continue;
                }
                const double number = what == 0
                                          ? row.rawScores[k]
                                          : std::stod(cells->percent[static_cast<std::size_t>(what - 1)]);
                check(readstat_insert_double_value(m_writer, m_resultVariables[v], number));
            }
        }
        check(readstat_insert_string_value(m_writer, m_errorVariable, errorText(row.error).c_str()));
    }

    // The message in the file's encoding, cut to what the format holds.
    std::string errorText(const std::string& message) const {
        std::string text = message;
        if (m_format == DataFormat::Dta && m_dtaVersion < 118) {
            text = Utf8ToWindows1252(text).value_or(std::string(text.size(), '?'));
        }
        if (text.size() > longestText()) {
            text.resize(longestText());
            while (!text.empty() && !IsUtf8(text) && !(m_format == DataFormat::Dta && m_dtaVersion < 118)) {
                text.pop_back();
            }
        }
        return text;
    }

    DataFormat m_format;
    const StatTable& m_input;
    DataFormat m_inputFormat;
    const BatchRequest& m_request;
    WriteContext& m_context;
    int m_dtaVersion;
    readstat_writer_t* m_writer = nullptr;
    std::vector<std::pair<std::string, readstat_label_set_t*>> m_labelSets;
    std::vector<std::vector<std::pair<double, char>>> m_tags;  // per input column: a .dta's tag per code
    std::vector<readstat_variable_t*> m_inputVariables;
    std::vector<readstat_variable_t*> m_resultVariables;
    readstat_variable_t* m_errorVariable = nullptr;
    std::string m_text;  // a text cell with its end byte, for the library
};

}  // namespace

void WriteStatFile(DataFormat format, const StatTable& input, DataFormat inputFormat,
                   const std::vector<ScoredRow>& rows, const BatchRequest& request,
                   const std::function<void(std::string_view)>& write, int dtaVersion, bool compressSav) {
    WriteContext context{write, nullptr, {}, {}};
    if (format == DataFormat::Dta && dtaVersion < 118) {
        StatTable encoded = input;
        try {
            TextToWindows1252(encoded);
        } catch (const std::runtime_error& unfit) {
            throw StatWriteError("cannot write as Stata .dta file (version " + std::to_string(dtaVersion) +
                                 ", Windows-1252): " + unfit.what());
        }
        StatFileWriter writer(format, encoded, inputFormat, request, context, dtaVersion, compressSav);
        writer.write(rows);
        return;
    }
    StatFileWriter writer(format, input, inputFormat, request, context, dtaVersion, compressSav);
    writer.write(rows);
}

ScoredRow KeptOf(const BatchRow& row) {
    ScoredRow kept;
    kept.error = row.error;
    kept.cells = row.cells;
    for (std::size_t k = 0; k < kept.rawScores.size(); ++k) kept.rawScores[k] = row.results[k].rawScore;
    return kept;
}

}  // namespace varnel
