// The reading side of a statistical file: ReadStat's callbacks as events on
// the pipe, every string bounded by what its format allows.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "cli/formats/StatEvents.hpp"
#include "cli/formats/StatPipe.hpp"
#include "cli/formats/StatTable.hpp"

namespace varnel {

namespace {

// CPU seconds the reader may take: far more than a sound file needs.
constexpr rlim_t ReaderSecondsBase = 60;
// One more second for each full MiB of the file: 300 MiB gives 60 + 300 = 360 seconds, and a file
// under 1 MiB gets the base alone.
constexpr rlim_t ReaderBytesPerSecond = 1 << 20;

// The longest each kind of string may be in the format. The library hands
// some over without their terminating NUL (a Stata 114 label set name), so
// none is read past its format's limit.
struct StringLimits {
    // These values stand for the formats that LimitsOf gives no case of their own.
    std::size_t name = 64;
    std::size_t labelSet = 64;
    std::size_t format = 64;
    std::size_t label = 65535;
    std::size_t text = 32767;
    std::size_t note = 1 << 20;
};

// A .dta's limits depend on its release, so the head of the file is read here before the library
// opens it. An unrecognised release comes as 0 and gets the older, shorter limits.
StringLimits LimitsOf(const std::string& path, DataFormat format) {
    StringLimits limits;
    switch (format) {
        case DataFormat::Dta: {
            const int release = DtaRelease(path);
            limits.name = release >= 118 ? 129 : 33;
            limits.labelSet = limits.name;
            limits.format = 57;
            limits.label = release >= 118 ? 321 : 81;
            // Holds for ordinary strings only: SendValueOf lifts it for a strL.
            limits.text = 2045;
            break;
        }
        case DataFormat::Sas7bdat:
        case DataFormat::Xpt:
            limits.name = 32;
            limits.labelSet = 32;
            limits.format = 32;
            limits.label = 256;
            break;
        default:
            break;
    }
    return limits;
}

// Ends at the first NUL or at the limit, whichever comes first: "abcdef" with a limit of 4 gives
// "abcd". Null gives an empty view. The view points into the caller's bytes, so it has to be
// copied or sent before they change.
std::string_view Bounded(const char* text, std::size_t limit) {
    return text != nullptr ? std::string_view(text, ::strnlen(text, limit)) : std::string_view();
}

// What the callbacks share during one parse. ReadStat passes it through as a plain pointer, and it
// only refers to the writer, which must outlive it.
struct ChildReading {
    PipeWriter& out;
    StringLimits limits;
    DataFormat format;
    // Stays empty until KeepError takes a message; it goes out with the EndEvent.
    std::string firstError;
    // Where the last value was: the next one in order goes without them.
    std::int64_t lastRow = -1;
    // Both start at -1, as in the receiver's ReceivedCells, so that a first value at row 0, column
    // 0 already counts as the start of the next row.
    std::int64_t lastColumn = -1;
};

// The context must be the ChildReading given to Parse: the cast checks nothing.
ChildReading& ChildOf(void* context) {
    return *static_cast<ChildReading*>(context);
}

// Sends a kind byte and then the fields that ReceiveValue takes for that kind: a text, a tag byte,
// or a double with a 0 or 1 for system missing. The tagged test has to come before the number
// branch, or the tag would be lost.
void SendValue(PipeWriter& out, readstat_value_t value, std::size_t textLimit) {
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        out.byte(TextValue);
        out.text(Bounded(readstat_string_value(value), textLimit));
    } else if (readstat_value_is_tagged_missing(value) != 0) {
        out.byte(TaggedValue);
        out.byte(static_cast<std::uint8_t>(readstat_value_tag(value)));
    } else {
        out.byte(NumberValue);
        out.number(readstat_double_value(value));
        out.byte(readstat_value_is_system_missing(value) != 0 ? 1 : 0);
    }
}

// The row count is the one the file states, not one that was counted; the receiving side holds it
// against the rows that really came.
int SendMetadata(readstat_metadata_t* metadata, void* context) {
    PipeWriter& out = ChildOf(context).out;
    out.byte(MetadataEvent);
    out.int64(readstat_get_row_count(metadata));
    out.text(Bounded(readstat_get_file_label(metadata), ChildOf(context).limits.label));
    return READSTAT_HANDLER_OK;
}

// Stata's note0 holds the count of the notes that follow, not a note.
int SendNote(int index, const char* note, void* context) {
    ChildReading& reading = ChildOf(context);
    if (reading.format == DataFormat::Dta && index == 0) return READSTAT_HANDLER_OK;
    reading.out.byte(NoteEvent);
    reading.out.text(Bounded(note, reading.limits.note));
    return READSTAT_HANDLER_OK;
}

// Stata's long strings (strL) come as strings of no width, their text
// kept apart from the rows.
bool IsStrl(const ChildReading& reading, readstat_variable_t* variable) {
    // A string of width 0 in any other format stays an ordinary one, under that format's text
    // limit.
    return reading.format == DataFormat::Dta &&
           readstat_variable_get_type(variable) == READSTAT_TYPE_STRING &&
           readstat_variable_get_storage_width(variable) == 0;
}

// ReceiveVariable takes these fields in exactly this order. Nothing in the pipe names a field, so
// one that is added, dropped or moved on one side only makes the other misread all that follows.
int SendVariable(int /*index*/, readstat_variable_t* variable, const char* labelSet, void* context) {
    const StringLimits& limits = ChildOf(context).limits;
    PipeWriter& out = ChildOf(context).out;
    out.byte(VariableEvent);
    out.text(Bounded(readstat_variable_get_name(variable), limits.name));
    out.text(Bounded(readstat_variable_get_label(variable), limits.label));
    out.text(Bounded(readstat_variable_get_format(variable), limits.format));
    out.text(Bounded(labelSet, limits.labelSet));
    // Sent under a type of its own, so that the table's builder can count a strL as a reference of
    // 8 bytes in the row instead of a string of width 0.
    out.int64(IsStrl(ChildOf(context), variable) ? READSTAT_TYPE_STRING_REF
                                                 : readstat_variable_get_type(variable));
    out.int64(static_cast<std::int64_t>(readstat_variable_get_storage_width(variable)));
    out.int64(readstat_variable_get_display_width(variable));
    out.int64(readstat_variable_get_measure(variable));
    out.int64(readstat_variable_get_alignment(variable));
    // Never below zero, so that the count sent is the number of pairs that follow.
    const int ranges = std::max(0, readstat_variable_get_missing_ranges_count(variable));
    out.int64(ranges);
    for (int i = 0; i < ranges; ++i) {
        SendValue(out, readstat_variable_get_missing_range_lo(variable, i), limits.text);
        SendValue(out, readstat_variable_get_missing_range_hi(variable, i), limits.text);
    }
    return READSTAT_HANDLER_OK;
}

// Sends a value with the shortest event that still places it. In a table of three columns, the
// values (0,0), (0,1), (0,2), (1,0) go as r, d, d, r, one byte each; a jump from (1,0) to (1,2)
// goes as D with row and column, 17 bytes.
int SendValueOf(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
    ChildReading& reading = ChildOf(context);
    PipeWriter& out = reading.out;
    // Must be the position of the column among the variables sent, as the receiver uses it as an
    // index into its columns.
    const std::int64_t column = readstat_variable_get_index(variable);
    if (row == reading.lastRow && column == reading.lastColumn + 1) {
        out.byte(NextValueEvent);
    } else if (row == reading.lastRow + 1 && column == 0) {
        out.byte(NextRowValueEvent);
    } else {
        out.byte(ValueEvent);
        out.int64(row);
        out.int64(column);
    }
    // Kept up after each value, whichever event it took. ReceiveValueOf does the same on its side;
    // if the two fell out of step, the short events would fill the wrong cells.
    reading.lastRow = row;
    reading.lastColumn = column;
    // A strL can be longer than an ordinary Stata string, so only its NUL ends it.
    SendValue(out, value, IsStrl(reading, variable) ? SIZE_MAX : reading.limits.text);
    return READSTAT_HANDLER_OK;
}

// Each event carries the name of its set, so labels of several sets may come mixed; the receiver
// finds or makes the set by name.
int SendValueLabel(const char* setName, readstat_value_t value, const char* label, void* context) {
    const StringLimits& limits = ChildOf(context).limits;
    PipeWriter& out = ChildOf(context).out;
    out.byte(ValueLabelEvent);
    out.text(Bounded(setName, limits.labelSet));
    // The kind byte that SendValue writes tells text from number but not which type of number, so
    // the type goes separately for the set to keep.
    out.int64(readstat_value_type(value));
    SendValue(out, value, limits.text);
    out.text(Bounded(label, limits.label));
    return READSTAT_HANDLER_OK;
}

// Keeps the first message that is not empty, cut at 1024 bytes, and ignores those after it.
void KeepError(const char* message, void* context) {
    std::string& kept = ChildOf(context).firstError;
    if (message != nullptr && kept.empty()) kept = Bounded(message, 1024);
}

// One call serves both .sav and .zsav. CSV has no parser here and ends in READSTAT_ERROR_PARSE,
// which reaches the other process in the EndEvent like the library's own errors.
readstat_error_t Parse(readstat_parser_t* parser, const std::string& path, DataFormat format, void* context) {
    switch (format) {
        case DataFormat::Sav:
        case DataFormat::Zsav:
            return readstat_parse_sav(parser, path.c_str(), context);
        case DataFormat::Por:
            return readstat_parse_por(parser, path.c_str(), context);
        case DataFormat::Dta:
            return readstat_parse_dta(parser, path.c_str(), context);
        case DataFormat::Sas7bdat:
            return readstat_parse_sas7bdat(parser, path.c_str(), context);
        case DataFormat::Xpt:
            return readstat_parse_xport(parser, path.c_str(), context);
        case DataFormat::Csv:
            break;
    }
    return READSTAT_ERROR_PARSE;
}

// The file as ReadStat's own reader would give it, read in large pieces
// (the library asks for a row at a time), and, where a .sav states no row
// count, with the bytes given in place of the count.
struct BufferedFile {
    // The file offset of the four bytes that caseCount replaces.
    static constexpr readstat_off_t CaseCountOffset = 80;
    static constexpr std::size_t BufferBytes = std::size_t{1} << 18;
    int fd = -1;
    bool seekable = false;  // a regular file: read by its offsets
    readstat_off_t at = 0;  // where the library reads next
    std::vector<char> buffer;
    readstat_off_t bufferAt = 0;  // the offset of buffer's first byte
    std::size_t held = 0;         // bytes in buffer
    std::optional<std::array<char, 4>> caseCount;

    // Puts caseCount over the bytes just read, where `from` is the file offset of bytes[0]. A read
    // of 32 bytes from offset 64 has them at 16 to 19. Each byte is tested by itself, so a read
    // that covers only part of the count, such as 2 bytes from offset 82, still gets its part.
    // Only the caller's copy changes, never the buffer.
    void patch(char* bytes, readstat_off_t from, std::size_t size) const {
        if (!caseCount) return;
        for (readstat_off_t i = 0; i < static_cast<readstat_off_t>(caseCount->size()); ++i) {
            const readstat_off_t in = CaseCountOffset + i - from;
            if (in >= 0 && in < static_cast<readstat_off_t>(size))
                bytes[in] = (*caseCount)[static_cast<std::size_t>(i)];
        }
    }

    // pread leaves the descriptor's own position alone, so `at` is the only position that counts
    // for a regular file. A call broken off by a signal is made again.
    ssize_t readAt(char* into, std::size_t size, readstat_off_t offset) const {
        for (;;) {
            const ssize_t got = ::pread(fd, into, size, offset);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

    // For a regular file, less than `size` comes back only at the end of the file or when an error
    // follows some bytes. Other files get a single read call, which may return less. The starting
    // offset is kept because `at` moves on before patch needs it.
    ssize_t read(char* into, std::size_t size) {
        const readstat_off_t from = at;
        if (!seekable) {
            const ssize_t got = ::read(fd, into, size);
            if (got <= 0) return got;
            at += got;
            patch(into, from, static_cast<std::size_t>(got));
            return got;
        }
        std::size_t done = 0;
        while (done < size) {
            // Tested by offset, so a seek back that stays within the buffer costs no new system
            // call.
            if (at >= bufferAt && at < bufferAt + static_cast<readstat_off_t>(held)) {
                const auto offset = static_cast<std::size_t>(at - bufferAt);
                const std::size_t part = std::min(size - done, held - offset);
                std::memcpy(into + done, buffer.data() + offset, part);
                done += part;
                at += static_cast<readstat_off_t>(part);
                continue;
            }
            // A remainder of 256 KiB or more goes straight to the caller and leaves the buffer as
            // it was, still valid for its own offsets. A smaller one fills the buffer first, and
            // the next turn copies from it: one request for 1000 bytes loads 262144, enough for
            // 261 more like it.
            const bool large = size - done >= BufferBytes;
            const ssize_t got =
                large ? readAt(into + done, size - done, at) : readAt(buffer.data(), BufferBytes, at);
            // An error after some bytes is not reported yet: those bytes are returned, and the
            // next read tries again from the same place.
            if (got < 0 && done == 0) return got;
            if (got <= 0) break;
            if (large) {
                done += static_cast<std::size_t>(got);
                at += got;
            } else {
                // Offset and length change together, since both decide what the test above takes
                // from the buffer.
                bufferAt = at;
                held = static_cast<std::size_t>(got);
            }
        }
        patch(into, from, done);
        return static_cast<ssize_t>(done);
    }
};

BufferedFile& FileOf(void* io) {
    return *static_cast<BufferedFile*>(io);
}

// Emptying `held` keeps bytes of a file opened earlier from being served for this one. Returns -1
// when the file cannot be opened; only a regular file gets a buffer.
int OpenFile(const char* path, void* io) {
    BufferedFile& file = FileOf(io);
    file.fd = ::open(path, O_RDONLY | O_CLOEXEC);
    file.at = 0;
    file.held = 0;
    struct stat status {};
    file.seekable = file.fd >= 0 && ::fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode);
    if (file.seekable) file.buffer.resize(BufferedFile::BufferBytes);
    return file.fd;
}

int CloseFile(void* io) {
    return ::close(FileOf(io).fd);
}

// For a regular file a seek is mere arithmetic on `at`, and only a seek from the end asks the
// system, for the file's size. The descriptor's own position is not kept in step, so SEEK_CUR must
// count from `at`.
readstat_off_t SeekFile(readstat_off_t offset, readstat_io_flags_t whence, void* io) {
    BufferedFile& file = FileOf(io);
    if (!file.seekable) {
        const int from = whence == READSTAT_SEEK_SET   ? SEEK_SET
                         : whence == READSTAT_SEEK_CUR ? SEEK_CUR
                                                       : SEEK_END;
        // Here the descriptor's position is the real one, and `at` follows it for the sake of
        // patch. Where seeking is impossible, as on a pipe, -1 goes back and `at` stays.
        const readstat_off_t at = ::lseek(file.fd, offset, from);
        if (at >= 0) file.at = at;
        return at;
    }
    readstat_off_t at = offset;
    if (whence == READSTAT_SEEK_CUR) {
        at = file.at + offset;
    } else if (whence == READSTAT_SEEK_END) {
        at = ::lseek(file.fd, offset, SEEK_END);
        if (at < 0) return at;
    }
    if (at < 0) {
        errno = EINVAL;
        return -1;
    }
    file.at = at;
    return at;
}

ssize_t ReadFile(void* buffer, size_t bytes, void* io) {
    return FileOf(io).read(static_cast<char*>(buffer), bytes);
}

// SendStatFileEvents sets no progress handler, so this answers READSTAT_OK at once. With one, the
// share done is counted from `at`, not from what the buffer has read ahead, and an answer other
// than OK aborts the parse.
readstat_error_t UpdateFile(long fileSize, readstat_progress_handler progress, void* userContext, void* io) {
    if (progress == nullptr || fileSize <= 0) return READSTAT_OK;
    const double done = static_cast<double>(FileOf(io).at) / static_cast<double>(fileSize);
    return progress(done, userContext) == READSTAT_HANDLER_OK ? READSTAT_OK : READSTAT_ERROR_USER_ABORT;
}

}  // namespace

// Read from the header's own layout: a release named anywhere else (a data
// label can hold any text) would give the wrong field limits.
int DtaRelease(const std::string& path) {
    constexpr std::string_view NewHeader = "<stata_dta><header><release>";
    constexpr int OldestRelease = 102;
    constexpr int LastOldRelease = 115;
    std::ifstream in(path, std::ios::binary);
    // The 28 bytes of the tags and three digits, 31 in all; an older file needs only the first of
    // them.
    std::string head(NewHeader.size() + 3, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than that leaves a shorter head, and one that cannot be opened an empty head,
    // which ends as release 0.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.starts_with(NewHeader) && head.size() == NewHeader.size() + 3) {
        const std::string_view digits = std::string_view(head).substr(NewHeader.size());
        const bool numeric =
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        // All three must be digits: "118" gives 118, while "11x" gives 0 and not 11.
        return numeric ? std::atoi(std::string(digits).c_str()) : 0;
    }
    const int first = head.empty() ? 0 : static_cast<unsigned char>(head[0]);
    // In the older layout the first byte is the release itself: 0x72 gives 114. A new header that
    // is cut short starts with "<", which is 60, and so gives 0.
    return first >= OldestRelease && first <= LastOldRelease ? first : 0;
}

// Must run in a process of its own: the CPU limit holds for the whole process, and no path returns
// to the caller.
void SendStatFileEvents(const std::string& path, DataFormat format, int fd,
                        const std::optional<std::array<char, 4>>& savCaseCount) {
    struct stat status {};
    const rlim_t bytes = ::stat(path.c_str(), &status) == 0 ? static_cast<rlim_t>(status.st_size) : 0;
    const rlim_t seconds = ReaderSecondsBase + bytes / ReaderBytesPerSecond;
    // Passing the first limit raises SIGXCPU, and the second, a second later, SIGKILL.
    // HowTheReaderEnded takes both to mean that the library did not finish.
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    PipeWriter out(fd);
    ChildReading reading{out, LimitsOf(path, format), format, {}};
    readstat_parser_t* parser = readstat_parser_init();
    // Stata before 14 names no encoding, and the library would take its
    // text for Windows-1252: its bytes go as they are, and the whole file's
    // text is decoded at once.
    if (format == DataFormat::Dta && DtaRelease(path) < 118)
        readstat_set_handler_character_encoding(parser, nullptr);
    readstat_set_metadata_handler(parser, SendMetadata);
    readstat_set_variable_handler(parser, SendVariable);
    readstat_set_value_handler(parser, SendValueOf);
    readstat_set_value_label_handler(parser, SendValueLabel);
    readstat_set_note_handler(parser, SendNote);
    readstat_set_error_handler(parser, KeepError);
    // The parser holds a pointer to this during the whole parse: the file handlers get it as their
    // `io`, while the event handlers get `reading`.
    BufferedFile file;
    file.caseCount = savCaseCount;
    readstat_set_open_handler(parser, OpenFile);
    readstat_set_close_handler(parser, CloseFile);
    readstat_set_seek_handler(parser, SeekFile);
    readstat_set_read_handler(parser, ReadFile);
    readstat_set_update_handler(parser, UpdateFile);
    readstat_set_io_ctx(parser, &file);
    readstat_error_t error = READSTAT_OK;
    // An exception ends the process without an EndEvent and with status 1, either of which makes
    // the parent refuse the file.
    try {
        error = Parse(parser, path, format, &reading);
    } catch (...) {
        ::_exit(1);
    }
    // Must come last, as the receiver stops reading here. The flush below is needed too: _exit
    // runs no destructors and would drop what is still in the buffer.
    out.byte(EndEvent);
    out.int64(error);
    out.text(reading.firstError);
    ::_exit(out.flush() ? 0 : 1);
}

}  // namespace varnel
