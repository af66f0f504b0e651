#include "cli/batch/StatWriter.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/SavSegmentNames.hpp"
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

// Decides whether a column's display format can be carried over: Por input and Sav output are one
// family, Sav and Dta are not.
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
        // A set with both 'A' and 'a' maps them to the same Stata tag, which can hold one label
        // only.
        const bool taken = std::any_of(labels.begin(), labels.end(), [stataTag](const auto& labelled) {
            return labelled.first == stataTag;
        });
        if (stataTag != 0 && !taken) labels.emplace_back(stataTag, label);
    }
    return labels;
}

// Stata labels whole numbers only, and keeps the largest longs for its
// missing values (.a is 2,147,483,621).
constexpr double StataLowestLabel = -2147483647.0;
constexpr double StataHighestLabel = 2147483620.0;

bool StataCanLabel(double value) {
    return std::floor(value) == value && value >= StataLowestLabel && value <= StataHighestLabel;
}

// SPSS keeps at most three discrete user-missing codes for a column.
constexpr std::size_t SpssMissingCodes = 3;

// The codes that stand for Stata's tags in SPSS, in the order tried: -9,
// -8, ... -1, then -99 ... -91, -999 ... -991 and so on.
double SpssCodeCandidate(std::size_t n) {
    constexpr std::size_t PerMagnitude = 9;
    double magnitude = 9;
    for (std::size_t m = n / PerMagnitude; m > 0; --m) magnitude = magnitude * 10 + 9;
    return -(magnitude - static_cast<double>(n % PerMagnitude));
}

const StatLabelSet* LabelSetOf(const StatTable& table, const StatColumn& column) {
    if (column.labelSet.empty()) return nullptr;
    for (const StatLabelSet& set : table.labelSets) {
        if (set.name == column.labelSet) return &set;
    }
    return nullptr;
}

// The longest text that fits in `bytes` without cutting a character.
std::string CutToBytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The first `characters` characters of a UTF-8 text.
std::string CutToCharacters(const std::string& text, std::size_t characters) {
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (counted++ == characters) return text.substr(0, i);
    }
    return text;
}

// The file's label as the format holds it: 64 bytes in SPSS, 80 characters
// in Stata (80 bytes where it is Windows-1252), and never more than the 256
// bytes the library keeps.
std::string FittedFileLabel(DataFormat format, const std::string& label, bool singleByteText = false) {
    constexpr std::size_t SpssBytes = 64;
    constexpr std::size_t StataCharacters = 80;
    constexpr std::size_t LibraryBytes = 256;
    if (format == DataFormat::Sav) return CutToBytes(label, SpssBytes);
    if (singleByteText) return label.substr(0, std::min(label.size(), StataCharacters));
    return CutToBytes(CutToCharacters(label, StataCharacters), LibraryBytes);
}

// A note as SPSS's document lines of 80 bytes at most, broken at its line
// ends and, where a line is longer, between characters.
std::vector<std::string> DocumentLines(const std::string& note) {
    constexpr std::size_t LineBytes = 80;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(note.find('\n', at), note.size());
        std::string line = note.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        do {
            std::string piece = CutToBytes(line, LineBytes);
            if (piece.empty() && !line.empty()) piece = line.substr(0, 1);  // not UTF-8: any byte
            line.erase(0, piece.size());
            lines.push_back(std::move(piece));
        } while (!line.empty());
        if (end == note.size()) break;
        at = end + 1;
    }
    return lines;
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
          m_dtaVersion(dtaVersion),
          m_slots(ScaleSlots(*request.scale)) {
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
        codeTaggedValues();
        addLabelSets();
        addFileDescription();
        addInputColumns();
        addStrlTexts();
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

    // Called for every cell: the common case stays inline.
    void check(readstat_error_t error) const {
        if (error != READSTAT_OK || m_context.failure) fail(error);
    }

    [[noreturn]] void fail(readstat_error_t error) const {
        if (m_context.failure) std::rethrow_exception(m_context.failure);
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
            // Stata labels numbers only: a text column's labels are left
            // out, with a warning.
            if (text && m_format == DataFormat::Dta) continue;
            const readstat_type_t type = text                          ? READSTAT_TYPE_STRING
                                         : m_format == DataFormat::Dta ? READSTAT_TYPE_INT32
                                                                       : READSTAT_TYPE_DOUBLE;
            readstat_label_set_t* labels = readstat_add_label_set(m_writer, type, set.name.c_str());
            for (const auto& [value, label] : set.numberLabels) {
                if (type == READSTAT_TYPE_INT32) {
                    if (!StataCanLabel(value)) {
                        // A set that no column shows as it is labels nothing.
                        if (const StatColumn* column = plainColumnOf(set)) refuseLabel(*column, value, label);
                        continue;
                    }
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

    // The first number column that shows the set's labels as they are, not
    // in a set of its own that keeps its missing codes.
    const StatColumn* plainColumnOf(const StatLabelSet& set) const {
        for (std::size_t c = 0; c < m_input.columns.size(); ++c) {
            const StatColumn& column = m_input.columns[c];
            if (column.labelSet == set.name && !column.isText() && m_tags[c].empty() && m_codes[c].empty()) {
                return &column;
            }
        }
        return nullptr;
    }

    [[noreturn]] void refuseLabel(const StatColumn& column, double value, const std::string& label) const {
        refuseColumn(column.name, "its value label \"" + PrintableText(label) + "\" is on " +
                                      StoredNumberText(value) +
                                      ", and Stata labels only whole numbers from -2147483647 to 2147483620");
    }

    void addFileDescription() {
        if (!m_input.fileLabel.empty()) {
            const bool singleByteText = m_format == DataFormat::Dta && m_dtaVersion < 118;
            readstat_writer_set_file_label(
                m_writer, FittedFileLabel(m_format, m_input.fileLabel, singleByteText).c_str());
        }
        for (const std::string& note : m_input.notes) {
            if (m_format == DataFormat::Dta) {
                readstat_add_note(m_writer, note.c_str());
                continue;
            }
            for (const std::string& line : DocumentLines(note)) readstat_add_note(m_writer, line.c_str());
        }
    }

    // SPSS has no tagged missing values: each of Stata's (or SAS's) tags
    // that occurs in a column or that its labels name becomes a
    // user-missing code, .a the first of -9, -8, -7 ... that the column
    // neither holds nor labels, .b the next, and so on.
    void codeTaggedValues() {
        m_codes.assign(m_input.columns.size(), {});
        if (m_format != DataFormat::Sav) return;
        for (std::size_t c = 0; c < m_input.columns.size(); ++c) {
            const StatColumn& column = m_input.columns[c];
            if (column.isText()) continue;
            std::set<char> tags;
            for (const char held : m_input.values(c).tags()) {
                const char tag = StataTag(held);
                if (tag != 0) tags.insert(tag);
            }
            const StatLabelSet* set = LabelSetOf(m_input, column);
            if (set != nullptr) {
                for (const auto& [tag, label] : StataTaggedLabels(*set)) tags.insert(tag);
            }
            if (tags.empty()) continue;
            // The values held, gathered only for a column that needs codes:
            // an id column holds as many as it has rows.
            std::set<double> taken;
            for (std::size_t r = 0; r < m_input.rowCount(); ++r) {
                const StatValue value = m_input.value(r, c);
                if (!value.systemMissing && value.tag == 0) taken.insert(value.number);
            }
            if (set != nullptr) {
                for (const auto& labelled : set->numberLabels) taken.insert(labelled.first);
            }
            if (tags.size() + column.missing.size() > SpssMissingCodes) {
                std::string named;
                for (const char tag : tags) named += std::string(named.empty() ? "" : ", ") + "." + tag;
                refuseColumn(column.name, std::to_string(tags.size()) + " tagged missing values (" + named +
                                              ") occur or are labelled, and SPSS keeps at most three "
                                              "user-missing codes for a column");
            }
            std::size_t candidate = 0;
            for (const char tag : tags) {
                double code = SpssCodeCandidate(candidate++);
                while (taken.contains(code) || std::any_of(column.missing.begin(), column.missing.end(),
                                                           [code](const StatMissingRange& range) {
                                                               return code >= range.low && code <= range.high;
                                                           })) {
                    code = SpssCodeCandidate(candidate++);
                }
                m_codes[c].emplace_back(tag, code);
            }
        }
    }

    // The column's value labels with its tags' labels on their codes: a set
    // of its own, as the column's set may be shared with others.
    readstat_label_set_t* codedLabelSet(std::size_t c) {
        const StatColumn& column = m_input.columns[c];
        const std::string name = freeLabelSetName(column.name);
        readstat_label_set_t* labels = readstat_add_label_set(m_writer, READSTAT_TYPE_DOUBLE, name.c_str());
        const StatLabelSet* set = LabelSetOf(m_input, column);
        if (set != nullptr) {
            for (const auto& [value, label] : set->numberLabels) {
                readstat_label_double_value(labels, value, label.c_str());
            }
        }
        for (const auto& [tag, code] : m_codes[c]) {
            if (set == nullptr) break;
            for (const auto& [labelled, label] : StataTaggedLabels(*set)) {
                if (labelled == tag) readstat_label_double_value(labels, code, label.c_str());
            }
        }
        m_labelSets.emplace_back(name, labels);
        return labels;
    }

    double codeOf(std::size_t c, char tag) const {
        for (const auto& [coded, code] : m_codes[c]) {
            if (coded == tag) return code;
        }
        return 0;
    }

    std::string freeLabelSetName(const std::string& columnName) const {
        constexpr std::size_t LongestName = 32;
        std::string name = columnName;
        for (int n = 1; labelSetNamed(name) != nullptr; ++n) {
            const std::string number = std::to_string(n);
            name.assign(columnName, 0, LongestName - 1 - number.size());
            name += '_';
            name += number;
        }
        return name;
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
            for (std::size_t r = 0; r < m_input.rowCount(); ++r) {
                const StatValue value = m_input.value(r, c);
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

    // True for a number that is present but declared missing in its column. System-missing and
    // tagged values are left out, as they hold no code to preserve.
    static bool isUserMissing(const StatColumn& column, const StatValue& value) {
        return !value.systemMissing && value.tag == 0 && IsMissingValue(column, value);
    }

    // Comparing doubles exactly works here, since the codes were collected from the same stored
    // values. Returns 0 for a number without a tag.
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
        const std::string name = freeLabelSetName(column.name);
        readstat_label_set_t* labels = readstat_add_label_set(m_writer, READSTAT_TYPE_INT32, name.c_str());
        for (const StatLabelSet& set : m_input.labelSets) {
            if (set.name != column.labelSet) continue;
            for (const auto& [value, label] : set.numberLabels) {
                if (tagOf(c, value) != 0) continue;
                if (!StataCanLabel(value)) refuseLabel(column, value, label);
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

    // Null means that no set has this name: the column then gets no labels, and taggedLabelSet
    // takes the name as free.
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
            const std::size_t c = m_inputVariables.size();
            const bool strl = isStrl(c);
            const std::size_t width = column.isText() && !strl ? textWidth(c) : 0;
            readstat_variable_t* variable =
                readstat_add_variable(m_writer, column.name.c_str(),
                                      strl ? READSTAT_TYPE_STRING_REF : OutputType(m_format, column), width);
            readstat_variable_set_label(variable, column.label.c_str());
            // A text's format is its width (A8), which UTF-8 may have widened.
            const bool sameWidth = !column.isText() || (strl ? column.type == READSTAT_TYPE_STRING_REF
                                                             : width == column.storageWidth);
            if ((SameFamily(m_format, m_inputFormat) || column.formatForOutput) && !column.format.empty() &&
                sameWidth) {
                readstat_variable_set_format(variable, column.format.c_str());
            }
            // SPSS's format of a text is its width: a narrower one (Stata's
            // %8s on a str23) is one PSPP refuses.
            if (m_format == DataFormat::Sav && column.isText() &&
                readstat_variable_get_format(variable) == nullptr) {
                readstat_variable_set_format(variable, ("A" + std::to_string(width)).c_str());
            }
            if (!m_tags[c].empty()) {
                readstat_variable_set_label_set(variable, taggedLabelSet(c));
            } else if (!m_codes[c].empty()) {
                readstat_variable_set_label_set(variable, codedLabelSet(c));
            } else if (column.isText() && m_format == DataFormat::Dta) {
                // Stata labels numbers only.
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
            const int shown = column.isText() && !strl ? static_cast<int>(width) : 8;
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
                for (const auto& [tag, code] : m_codes[c])
                    readstat_variable_add_missing_double_value(variable, code);
            }
            m_inputVariables.push_back(variable);
        }
    }

    // The most bytes a text may take in the output format.
    std::size_t longestText() const {
        // Limits in bytes, not characters, so a UTF-8 letter with an accent counts as two.
        constexpr std::size_t Spss = 32767;
        constexpr std::size_t Stata = 2045;
        constexpr std::size_t OldStata = 244;
        if (m_format == DataFormat::Sav) return Spss;
        return m_dtaVersion < 117 ? OldStata : Stata;
    }

    // Stata 13 and later keep a text longer than a fixed width holds as a
    // strL, as they keep a column that was one.
    bool isStrl(std::size_t c) const {
        const StatColumn& column = m_input.columns[c];
        if (m_format != DataFormat::Dta || m_dtaVersion < 117 || !column.isText()) return false;
        if (column.type == READSTAT_TYPE_STRING_REF) return true;
        const StatCells& cells = m_input.values(c);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            if (cells.at(r).text.size() > longestText()) return true;
        }
        return false;
    }

    // A strL column's texts as the library's references, each distinct text
    // once; they must all be known before the first row is written.
    void addStrlTexts() {
        m_strlTexts.assign(m_input.columns.size(), {});
        for (std::size_t c = 0; c < m_input.columns.size(); ++c) {
            if (readstat_variable_get_type(m_inputVariables[c]) != READSTAT_TYPE_STRING_REF) continue;
            std::map<std::string_view, readstat_string_ref_t*> distinct;
            for (std::size_t r = 0; r < m_input.rowCount(); ++r) {
                const std::string_view text = m_input.value(r, c).text;
                auto [at, added] = distinct.try_emplace(text, nullptr);
                if (added) at->second = readstat_add_string_ref(m_writer, std::string(text).c_str());
                m_strlTexts[c].push_back(at->second);
            }
        }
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
            const StatColumn& column = m_input.columns[c];
            const StatValue value = m_input.value(r, c);
            const readstat_error_t error = writeValue(r, c, m_inputVariables[c], value);
            // A number beyond the format's range (an infinity): named as a
            // text that does not fit is.
            if (error == READSTAT_ERROR_NUMERIC_VALUE_IS_OUT_OF_RANGE) {
                refuseColumn(column.name, "row " + std::to_string(r + 1) + " holds " +
                                              StoredNumberText(value.number) +
                                              ", a number outside the range this format holds");
            }
            check(error);
        }
    }

    readstat_error_t writeValue(std::size_t r, std::size_t c, readstat_variable_t* variable,
                                const StatValue& value) {
        const StatColumn& column = m_input.columns[c];
        if (!m_strlTexts[c].empty()) {
            return readstat_insert_string_ref(m_writer, variable, m_strlTexts[c][r]);
        }
        if (column.isText()) {
            m_text.assign(value.text);
            return readstat_insert_string_value(m_writer, variable, m_text.c_str());
        }
        if (!m_tags[c].empty() && isUserMissing(column, value)) {
            return readstat_insert_tagged_missing_value(m_writer, variable, tagOf(c, value.number));
        }
        if (!m_codes[c].empty() && StataTag(value.tag) != 0) {
            return readstat_insert_double_value(m_writer, variable, codeOf(c, StataTag(value.tag)));
        }
        if (m_format == DataFormat::Dta && StataTag(value.tag) != 0) {
            return readstat_insert_tagged_missing_value(m_writer, variable, StataTag(value.tag));
        }
        if (value.systemMissing || value.tag != 0) {
            return readstat_insert_missing_value(m_writer, variable);
        }
        switch (OutputType(m_format, column)) {
            case READSTAT_TYPE_INT8:
                return readstat_insert_int8_value(m_writer, variable, static_cast<int8_t>(value.number));
            case READSTAT_TYPE_INT16:
                return readstat_insert_int16_value(m_writer, variable, static_cast<int16_t>(value.number));
            case READSTAT_TYPE_INT32:
                return readstat_insert_int32_value(m_writer, variable, static_cast<int32_t>(value.number));
            case READSTAT_TYPE_FLOAT:
                return readstat_insert_float_value(m_writer, variable, static_cast<float>(value.number));
            default:
                return readstat_insert_double_value(m_writer, variable, value.number);
        }
    }

    // The numbers as the CSV output prints them, so both hold the same.
    void writeResults(const ScoredRow& row) {
        std::size_t v = 0;
        for (const std::size_t k : m_slots) {
            const IntervalCells* cells = row.cells[k];
            for (int what = 0; what < 4; ++what, ++v) {
                if (cells == nullptr) {
                    check(readstat_insert_missing_value(m_writer, m_resultVariables[v]));
                    continue;
                }
                const double number =
                    what == 0 ? row.rawScores[k] : cells->percentValues[static_cast<std::size_t>(what - 1)];
                check(readstat_insert_double_value(m_writer, m_resultVariables[v], number));
            }
        }
        check(readstat_insert_string_value(m_writer, m_errorVariable,
                                           row.error.empty() ? "" : errorText(row.error).c_str()));
    }

    // The message in the file's encoding, cut to what the format holds.
    std::string errorText(const std::string& message) const {
        std::string text = message;
        if (m_format == DataFormat::Dta && m_dtaVersion < 118) {
            // Converted before the cut, because it changes the byte count. One character that
            // Windows-1252 does not have turns the whole message into question marks, as many as
            // it had bytes.
            text = Utf8ToWindows1252(text).value_or(std::string(text.size(), '?'));
        }
        if (text.size() > longestText()) {
            text.resize(longestText());
            // The cut may split a UTF-8 character: if the limit falls between the two bytes of an
            // accented letter, its first byte is dropped too. Windows-1252 has one byte per
            // character and needs no such step.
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
    std::vector<std::size_t> m_slots;  // the scale's slots, in the order of the result columns
    readstat_writer_t* m_writer = nullptr;
    std::vector<std::pair<std::string, readstat_label_set_t*>> m_labelSets;
    std::vector<std::vector<std::pair<double, char>>> m_tags;   // per input column: a .dta's tag per code
    std::vector<std::vector<std::pair<char, double>>> m_codes;  // per input column: a .sav's code per tag
    std::vector<readstat_variable_t*> m_inputVariables;
    std::vector<std::vector<readstat_string_ref_t*>> m_strlTexts;  // per input column: each row's strL text
    std::vector<readstat_variable_t*> m_resultVariables;
    readstat_variable_t* m_errorVariable = nullptr;
    std::string m_text;  // a text cell with its end byte, for the library
};

}  // namespace

std::vector<std::string> StatWriteWarnings(DataFormat format, const StatTable& input) {
    std::vector<std::string> warnings;
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    if (format == DataFormat::Dta) {
        for (const StatColumn& column : input.columns) {
            if (!column.isText()) continue;
            const StatLabelSet* set = LabelSetOf(input, column);
            if (set != nullptr && !set->textLabels.empty()) {
                warnings.push_back("column " + quoted(column.name) +
                                   ": its value labels are left out, as Stata labels numbers only");
            }
            std::string codes;
            for (const StatMissingRange& range : column.missing) {
                codes += (codes.empty() ? "" : ", ") + quoted(range.text);
            }
            if (!codes.empty()) {
                warnings.push_back("column " + quoted(column.name) + ": its user-missing values " + codes +
                                   " are written as plain text, as Stata has no missing text");
            }
        }
    }
    if (format != DataFormat::Csv && FittedFileLabel(format, input.fileLabel) != input.fileLabel) {
        warnings.push_back("the file's label is cut to \"" + FittedFileLabel(format, input.fileLabel) +
                           "\", the most the output's format holds");
    }
    return warnings;
}

void WriteStatFile(DataFormat format, const StatTable& input, DataFormat inputFormat,
                   const std::vector<ScoredRow>& rows, const BatchRequest& request,
                   const std::function<void(std::string_view)>& write, int dtaVersion, bool compressSav) {
    if (format == DataFormat::Sav) {
        SavSegmentNamer namer(write);
        const std::function<void(std::string_view)> named = [&namer](std::string_view bytes) {
            namer.write(bytes);
        };
        WriteContext context{named, nullptr, {}, {}};
        StatFileWriter writer(format, input, inputFormat, request, context, dtaVersion, compressSav);
        writer.write(rows);
        namer.finish();
        return;
    }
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

ScoredRow KeptOf(const PlainRow& row) {
    ScoredRow kept;
    kept.rawScores = row.rawScores;
    for (std::size_t k = 0; k < kept.cells.size(); ++k) {
        kept.cells[k] = row.cells[k] != nullptr ? row.cells[k]->interval : nullptr;
    }
    return kept;
}

}  // namespace varnel
