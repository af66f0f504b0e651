/*
 * Counts a study's rows into a sample counter and has the norms file built from it. CountStudy
 * finds the format, opens the study and sends it down one of two paths: CSV is parsed block by
 * block, any other format is loaded as a table first. Both paths create the counter from the
 * column names, ask it which columns hold scores and the group, and feed it one row at a time.
 * Failures on the way become NormsBuildError with a printable message, except NormsFileError,
 * which passes through for the caller to tell apart.
 */
#include "cli/commands/NormsBuild.hpp"

#include <optional>
#include <vector>

#include "cli/batch/BatchStream.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/commands/OptionWords.hpp"
#include "cli/files/FileError.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "norms/NormsFile.hpp"

namespace varnel {

namespace {

// Every cell the count reads, as UTF-8: a study that declares no encoding is
// decoded cell by cell as batch decodes it, so that a group label in the
// norms is the text batch compares with the same study's cells.
class CellText {
public:
    explicit CellText(const std::optional<std::string>& encoding)
        : m_decode(encoding), m_encoding(encoding.value_or("")) {}

    // Returns the cell as UTF-8, or throws with `where` at the start of the message, so callers
    // word it as a place in the study.
    std::string operator()(std::string_view cell, const std::string& where) {
        std::optional<std::string> text = m_decode(cell);
        if (!text) throw NormsBuildError(where + " is not valid " + m_encoding + " text");
        return std::move(*text);
    }

private:
    TextDecoder m_decode;
    std::string m_encoding;
};

// Columns are counted from 1 in the message: index 0 is reported as column 1.
std::vector<std::string> DecodedHeader(const std::vector<std::string>& header, CellText& decode) {
    std::vector<std::string> names;
    for (std::size_t c = 0; c < header.size(); ++c) {
        names.push_back(
            decode(header[c], "the name, label or missing values of column " + std::to_string(c + 1)));
    }
    return names;
}

// A CSV study counted block by block as it is read.
void CountCsv(const StudySource& source, const StudyInput& input, const NormsBuildArguments& arguments,
              std::optional<NormsSampleCounter>& counter) {
    CsvBlockReader reader(*input.stream, DefaultBatchBlockBytes, source.delimiter);
    BatchHead head = ReadBatchHeader(reader);
    CellText decode(source.encoding);
    const std::vector<std::string> header = DecodedHeader(head.header, decode);
    try {
        // The counter can only be made here, once the header is decoded, because it looks up its
        // columns by name.
        counter.emplace(arguments, header);
    } catch (const ArgumentRefused&) {
        // A file broken further down is reported as such first.
        CheckRestOfCsv(reader, head);
        // Reached only when the rest of the file raised no error of its own; the refusal then goes
        // on unchanged to CountStudy, which words it.
        throw;
    }
    const std::vector<std::size_t>& scoreColumns = counter->scoreColumns();
    const std::optional<std::size_t> groupColumn = counter->groupColumn();
    std::vector<std::string> fields;
    std::vector<std::string> scoreTexts(scoreColumns.size());
    std::vector<NormsScoreCell> scores(scoreColumns.size());
    std::string groupText;
    std::size_t row = 0;
    // Reading the header has already taken in the first block, whose remainder is counted before
    // the reader is asked for more. That is why the loop tests at its end.
    CsvBlock block = std::move(head.rest);
    do {
        // Each block gets its own parser, started at the block's first line so that line numbers
        // hold for the whole file. `row` runs on across blocks.
        CsvRecordParser parser(block.text, block.firstLine, reader.delimiter());
        std::size_t line = 0;
        while (parser.next(fields, line)) {
            // The column indexes come from the header, so this check must precede any use of them:
            // with five columns and a score in index 4, a row of four fields would be read past
            // its end.
            if (fields.size() != header.size())
                throw CsvError(FieldCountError(line, fields.size(), header.size()));
            ++row;
            for (std::size_t k = 0; k < scoreColumns.size(); ++k) {
                const std::string& cell = fields[scoreColumns[k]];
                // A score is digits: only a cell at fault is shown, decoded.
                scoreTexts[k] = IsUtf8(cell) ? cell
                                             : decode(cell, "column \"" + header[scoreColumns[k]] +
                                                                "\", row " + std::to_string(row));
                scores[k] = NormsScoreCell::of(std::string_view(scoreTexts[k]));
            }
            NormsGroupCell group;
            if (groupColumn) {
                // Unlike a score, a group cell is decoded even if its bytes happen to be valid
                // UTF-8, since a declared encoding may read the same bytes as other text.
                groupText = decode(fields[*groupColumn],
                                   "column \"" + header[*groupColumn] + "\", row " + std::to_string(row));
                group.code = groupText;
            }
            counter->addRow(scores, group);
        }
    } while (reader.next(block));
}

// A statistical file, read whole as batch reads it: a cell's stored value
// as text, and a group code's value label.
void CountTable(const StatTable& study, NormsSampleCounter& counter) {
    const std::vector<std::size_t>& scoreColumns = counter.scoreColumns();
    const std::optional<std::size_t> groupColumn = counter.groupColumn();
    std::vector<std::string> scoreTexts(scoreColumns.size());
    std::vector<NormsScoreCell> scores(scoreColumns.size());
    std::string groupText;
    for (std::size_t r = 0; r < study.rowCount(); ++r) {
        for (std::size_t k = 0; k < scoreColumns.size(); ++k) {
            const std::size_t c = scoreColumns[k];
            scoreTexts[k] = StatEntryText(study, study.columns[c], study.value(r, c), nullptr);
            scores[k] = NormsScoreCell::of(std::string_view(scoreTexts[k]));
        }
        NormsGroupCell group;
        if (groupColumn) {
            const StatColumn& column = study.columns[*groupColumn];
            const StatValue value = study.value(r, *groupColumn);
            groupText = StatEntryText(study, column, value, nullptr);
            group.code = groupText;
            // The label is set only where the file gives the value one; the code keeps the stored
            // value either way.
            if (const std::string* label = ValueLabel(study, column, value)) group.label = *label;
        }
        counter.addRow(scores, group);
    }
}

}  // namespace

// Turns a refusal into the command line's wording. No study name is put in front, unlike in
// CountStudy, because no study is involved yet.
void CheckNormsBuildArguments(const NormsBuildArguments& arguments) {
    try {
        NormsShape(arguments);
    } catch (const ArgumentRefused& refused) {
        throw NormsBuildError(OptionWords(refused.record()));
    }
}

BuiltNorms CountStudy(const StudySource& source, const NormsBuildArguments& arguments, std::istream& in,
                      std::ostream& err, const std::string& outputName) {
    const std::string& name = source.input;
    // Empty until the column names are known; both branches below fill it before BuildNormsFile
    // reads it.
    std::optional<NormsSampleCounter> counter;
    try {
        const DataFormat format = StudyFormatOf(source, err);
        const StudyInput input = OpenStudy(name, in);
        if (format == DataFormat::Csv) {
            CountCsv(source, input, arguments, counter);
        } else {
            const StatTable study = ReadStudyTable(source, format, input);
            counter.emplace(arguments, ColumnNames(study));
            CountTable(study, *counter);
        }
        return BuildNormsFile(*counter, outputName);
    } catch (const FileError& unreadable) {
        // The message is passed on as it is, without the study's name added by Located.
        throw NormsBuildError(unreadable.what());
    } catch (const NormsBuildError& refused) {
        // Errors thrown while decoding cells know only the column and row, so the study's name is
        // added here. NormsBuildError is itself a std::runtime_error, so this handler must stand
        // before the last one.
        throw NormsBuildError(Located(name, refused.what()));
    } catch (const ArgumentRefused& refused) {
        throw NormsBuildError(Located(name, OptionWords(refused.record())));
    } catch (const NormsFileError&) {
        // Rethrown untouched so that RunNormsBuild can return 3 for it instead of the 2 it gives
        // for an unusable study; the handler below would otherwise be free to claim it if the
        // types are related.
        throw;
    } catch (const std::runtime_error& malformed) {
        // CSV errors, a statistical file that cannot be read, a row at fault.
        throw NormsBuildError(Located(name, malformed.what()));
    }
}

}  // namespace varnel
