/*
 * Builds a table from a statistical file: a forked child parses it and sends events, which are
 * received here up to the end event. A variable has to arrive before its values, because each
 * value is checked against the columns known so far. Cells are gathered apart from the table and
 * moved into it once the events are over. How the child ended, the library's answer and the number
 * of rows then decide between the table and a refusal.
 */
#include "cli/formats/StatReader.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cli/files/TemporaryFileCleanup.hpp"
#include "cli/formats/SavAlignment.hpp"
#include "cli/formats/StatEvents.hpp"
#include "cli/formats/StatPipe.hpp"
#include "cli/formats/StatRowCheck.hpp"
#include "study/BatchInputError.hpp"

// ReadStat runs in a child process that sends what it reads through a pipe:
// a file that crashes the library or sends it into an endless loop is then
// that file's refusal, not the end of the tool.

namespace varnel {

namespace {

// A value as the reader sends it, its text its own.
struct ReceivedValue {
    double number = 0;
    std::string text;
    bool systemMissing = false;
    // 0 when the value has no tag; ReceiveValueLabel chooses its list by this.
    char tag = 0;

    StatValue view() const { return {number, text, systemMissing, tag}; }
};

// Into value, whose text's room is used again.
void ReceiveValue(PipeReader& in, ReceivedValue& value) {
    // The same object is used for value after value, so what the last one left is cleared first: a
    // number after a tagged value would otherwise keep the tag. The text is cleared at the end, on
    // the paths that do not fill it.
    value.number = 0;
    value.systemMissing = false;
    value.tag = 0;
    switch (in.byte()) {
        case TextValue:
            in.text(value.text);
            return;
        case TaggedValue:
            value.tag = static_cast<char>(in.byte());
            break;
        default:
            value.number = in.number();
            value.systemMissing = in.byte() != 0;
            break;
    }
    value.text.clear();
}

ReceivedValue ReceiveValue(PipeReader& in) {
    ReceivedValue value;
    ReceiveValue(in, value);
    return value;
}

// n of a string format "An" ("A6"); nothing for any other format.
std::optional<std::size_t> TextFormatWidth(const std::string& format) {
    // "A6" gives 6 and "a255" gives 255. "A", "A0", "A6.2" and "AHEX12" give nothing, as a number
    // above zero must fill all that follows the letter.
    if (format.size() < 2 || (format[0] != 'A' && format[0] != 'a')) return std::nullopt;
    std::size_t width = 0;
    const auto [end, error] = std::from_chars(format.data() + 1, format.data() + format.size(), width);
    if (error != std::errc() || end != format.data() + format.size() || width == 0) return std::nullopt;
    return width;
}

void ReceiveVariable(PipeReader& in, DataFormat format, StatTable& table) {
    StatColumn column;
    column.name = in.text();
    column.label = in.text();
    column.format = in.text();
    column.labelSet = in.text();
    column.type = static_cast<readstat_type_t>(in.int64());
    column.storageWidth = static_cast<std::size_t>(in.int64());
    // A width of 11 becomes 10. The test for more than 1 leaves a strL's 0 alone, which would wrap
    // round to a huge number.
    if (format == DataFormat::Dta && column.isText() && column.storageWidth > 1) {
        --column.storageWidth;  // Stata's reader counts the end byte that its writer adds
    }
    column.displayWidth = static_cast<int>(in.int64());
    // A string that takes 8 bytes but has the format A6 gets the width 6; without such a format
    // the reader's width stays.
    if (format != DataFormat::Dta && column.isText()) {
        // SPSS's reader gives the 8-byte pieces a string takes; its width is
        // the one of its format (A6).
        column.storageWidth = TextFormatWidth(column.format).value_or(column.storageWidth);
    }
    column.measure = static_cast<readstat_measure_t>(in.int64());
    column.alignment = static_cast<readstat_alignment_t>(in.int64());
    const std::int64_t ranges = in.int64();
    // A range keeps one text, that of its low end. The high end is read in full all the same, as
    // its bytes stand in the pipe before the next field.
    for (std::int64_t i = 0; i < ranges; ++i) {
        const ReceivedValue low = ReceiveValue(in);
        const ReceivedValue high = ReceiveValue(in);
        StatMissingRange range;
        range.text = low.text;
        range.low = low.number;
        range.high = high.number;
        column.missing.push_back(range);
    }
    table.columns.push_back(std::move(column));
}

// The values as they come, a column's cells each, put into the table once
// all have come.
struct ReceivedCells {
    // Reaches only as far as the last column that has had a value, so it can be shorter than the
    // table's columns.
    std::vector<StatCells> columns;
    std::int64_t lastRow = -1;
    std::int64_t lastColumn = -1;
    ReceivedValue value;
};

// Works out the cell from the one before, as SendValueOf chose the event: after row 4, column 2, a
// NextValueEvent means (4,3) and a NextRowValueEvent (5,0).
void ReceiveValueOf(PipeReader& in, std::uint8_t kind, const StatTable& table, ReceivedCells& cells) {
    std::int64_t row = cells.lastRow;
    std::int64_t index = cells.lastColumn + 1;
    if (kind == NextRowValueEvent) {
        ++row;
        index = 0;
    } else if (kind == ValueEvent) {
        row = in.int64();
        index = in.int64();
    }
    ReceiveValue(in, cells.value);
    // Must come before the index is used. It also stops a NextValueEvent that runs past the last
    // column or comes before any row has begun.
    if (row < 0 || index < 0 || static_cast<std::size_t>(index) >= table.columns.size()) {
        throw std::runtime_error("a value outside the table");
    }
    cells.lastRow = row;
    cells.lastColumn = index;
    const auto column = static_cast<std::size_t>(index);
    // Columns passed over are made as well, so that positions here match those in the table: a
    // first value in column 2 makes 0, 1 and 2, each as text or number by its own column.
    while (cells.columns.size() <= column) {
        cells.columns.emplace_back(table.columns[cells.columns.size()].isText());
    }
    cells.columns[column].set(static_cast<std::size_t>(row), cells.value.view());
}

// The type is taken from the first label of a set and not changed by later ones. Use the reference
// before another set is added, which may move the sets.
StatLabelSet& LabelSetNamed(StatTable& table, const std::string& name, readstat_type_t type) {
    for (StatLabelSet& set : table.labelSets) {
        if (set.name == name) return set;
    }
    table.labelSets.push_back({name, type, {}, {}, {}});
    return table.labelSets.back();
}

void ReceiveValueLabel(PipeReader& in, StatTable& table) {
    const std::string setName = in.text();
    const auto type = static_cast<readstat_type_t>(in.int64());
    const ReceivedValue value = ReceiveValue(in);
    std::string label = in.text();
    StatLabelSet& set = LabelSetNamed(table, setName, type);
    if (type == READSTAT_TYPE_STRING || type == READSTAT_TYPE_STRING_REF) {
        set.textLabels.emplace_back(value.text, std::move(label));
    } else if (value.tag != 0) {
        set.taggedLabels.emplace_back(value.tag, std::move(label));
    } else {
        set.numberLabels.emplace_back(value.number, std::move(label));
    }
}

struct Received {
    StatTable table;
    // Stays -1 when no MetadataEvent comes.
    long statedRows = -1;
    // True only once the EndEvent has been read in full, which tells a complete reading from one
    // that merely stopped.
    bool ended = false;
    readstat_error_t error = READSTAT_OK;
    std::string message;
};

void Receive(PipeReader& in, DataFormat format, Received& received) {
    std::uint8_t kind = 0;
    ReceivedCells cells;
    // Also ends when the pipe closes between two events; `ended` is then still false, and
    // ReadInChildProcess refuses the file.
    while (!received.ended && in.next(kind)) {
        switch (kind) {
            case MetadataEvent:
                received.statedRows = static_cast<long>(in.int64());
                received.table.fileLabel = in.text();
                break;
            case NoteEvent:
                received.table.notes.push_back(in.text());
                break;
            case VariableEvent:
                ReceiveVariable(in, format, received.table);
                break;
            case ValueEvent:
            case NextValueEvent:
            case NextRowValueEvent:
                ReceiveValueOf(in, kind, received.table, cells);
                break;
            case ValueLabelEvent:
                ReceiveValueLabel(in, received.table);
                break;
            case EndEvent:
                received.error = static_cast<readstat_error_t>(in.int64());
                received.message = in.text();
                received.ended = true;
                break;
            default:
                throw std::runtime_error("the reader sent an unknown event");
        }
    }
    for (std::size_t c = 0; c < cells.columns.size(); ++c) {
        if (cells.columns[c].size() > 0) received.table.setValues(c, std::move(cells.columns[c]));
    }
}

std::string HowTheReaderEnded(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // These are the signals of the child's two CPU limits. The SIGKILL that ReadInChildProcess
        // itself sends does not get here, as its failure is thrown on before.
        if (signal == SIGXCPU || signal == SIGKILL)
            return "the library reading it did not finish (the file is damaged)";
        return std::string("the library reading it crashed (") + ::strsignal(signal) +
               "; the file is damaged)";
    }
    // Reached when the child exited by itself, with a status other than 0 or without an EndEvent.
    return "the library reading it stopped unexpectedly (the file is damaged)";
}

BatchInputError Refusal(DataFormat format, const std::string& reason) {
    return BatchInputError("cannot read as " + std::string(DataFormatTitle(format)) + " file: " + reason);
}

// Runs the reader; the table, or the refusal of a file it cannot read.
Received ReadInChildProcess(const std::string& path, DataFormat format) {
    const bool sav = format == DataFormat::Sav || format == DataFormat::Zsav;
    const std::optional<std::array<char, 4>> savCaseCount = sav ? UnstatedSavCaseCount(path) : std::nullopt;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error(std::string("no process to read it: ") + std::strerror(errno));
    }
    if (child == 0) {
        ReleaseTemporaryFilesInChild();
        ::close(fds[0]);
        // Does not return, so the child never runs the parent's part below.
        SendStatFileEvents(path, format, fds[1], savCaseCount);
    }
    ::close(fds[1]);
    // The parent's copy of the write end has to be closed before reading starts: while it was open
    // the pipe would never end, and a child that crashed would leave the parent waiting forever.
    Received received;
    std::exception_ptr failure;
    bool cutShort = false;
    try {
        PipeReader in(fds[0]);
        Receive(in, format, received);
    } catch (const PipeEndedInsideAValue&) {
        failure = std::current_exception();
        cutShort = true;  // the reader is gone: how it ended says why
    } catch (...) {
        // The child may still be parsing, and the wait below would last as long as it does; it is
        // killed as its events are no longer wanted.
        failure = std::current_exception();
        ::kill(child, SIGKILL);
    }
    ::close(fds[0]);
    int status = 0;
    // Runs after a failure as well, so that no ended child is left uncollected; a wait broken off
    // by a signal is taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // When a signal ended the child in the middle of a value, the refusal below names the cause
    // better than the broken pipe does. Any other failure is thrown on as it is.
    if (failure && !(cutShort && WIFSIGNALED(status))) std::rethrow_exception(failure);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !received.ended) {
        throw Refusal(format, HowTheReaderEnded(status));
    }
    return received;
}

}  // namespace
StatTable ReadStatFile(const std::string& path, DataFormat format) {
    Received received = ReadInChildProcess(path, format);
    // The library's failed allocation while reading stays the file's refusal:
    // a file of a few bytes that claims absurd sizes gets it, and the reading
    // child is too small a process to run out of memory otherwise.
    if (received.error != READSTAT_OK) {
        // The library's own first message follows in brackets, without the line end or spaces it
        // may close with.
        std::string reason = readstat_error_message(received.error);
        std::string& detail = received.message;
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
        if (!detail.empty()) reason += " (" + detail + ")";
        throw Refusal(format, reason);
    }
    StatTable& table = received.table;
    RowsRead read{table.rowCount(), received.statedRows, 0, {}};
    // A row holds a reference of 8 bytes to each of its strL texts.
    constexpr std::size_t StrlReferenceBytes = 8;
    // Notes where each number stands in a row, so the offset is taken before the column's own
    // width is added. A number of 8 bytes, a text of 6 and another number of 8 give the fields (0,
    // 8) and (14, 8) and a row of 22 bytes.
    for (const StatColumn& column : table.columns) {
        if (!column.isText()) read.numberFields.emplace_back(read.rowBytes, column.storageWidth);
        read.rowBytes += column.type == READSTAT_TYPE_STRING_REF ? StrlReferenceBytes : column.storageWidth;
    }
    if (const auto problem = RowCountProblem(path, format, read)) {
        throw Refusal(format, *problem);
    }
    if (format == DataFormat::Sav || format == DataFormat::Zsav) {
        const std::vector<readstat_alignment_t> alignments = SavAlignments(path);
        // Used only when there is one for each column; with another count they could not be
        // matched, and the library's alignments stay.
        if (alignments.size() == table.columns.size()) {
            for (std::size_t c = 0; c < alignments.size(); ++c) table.columns[c].alignment = alignments[c];
        }
    }
    // The same test by which SendStatFileEvents turns off the library's decoding. The two must
    // change together, or the text would be marked wrongly; a release of 0 counts as old in both.
    const bool oldStata = format == DataFormat::Dta && DtaRelease(path) < 118;
    table.declaresEncoding = format == DataFormat::Sav || format == DataFormat::Zsav ||
                             format == DataFormat::Sas7bdat || (format == DataFormat::Dta && !oldStata);
    table.textInOneEncoding = oldStata;
    // `table` is a reference into `received`, so without the move the whole table would be copied.
    return std::move(table);
}

}  // namespace varnel
