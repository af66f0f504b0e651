#include "cli/formats/StatRowCheck.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <zlib.h>

#include "cli/formats/PorDataEnd.hpp"
#include "cli/formats/SasPageRows.hpp"
#include "cli/formats/SavDictionary.hpp"

namespace varnel {

namespace {

std::string Rows(long long count) {
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

std::string ReadProblem(long long stated, std::size_t read) {
    return "the header states " + Rows(stated) + " but " + Rows(static_cast<long long>(read)) +
           " could be read";
}

// Counts the 8-byte pieces of rows in bytecode-compressed data, fed in
// parts of any size: each command byte of a block of eight stands for one
// piece, and the raw pieces follow their block.
class BytecodeSegments {
public:
    void add(const unsigned char* data, std::size_t size) {
        while (size > 0 && !m_ended) {
            if (m_rawBytes > 0) {
                const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(m_rawBytes, size));
                data += part;
                size -= part;
                m_rawBytes -= part;
                continue;
            }
            m_block[m_inBlock++] = *data++;
            --size;
            if (m_inBlock == m_block.size()) {
                m_inBlock = 0;
                takeBlock();
            }
        }
    }

    bool ended() const { return m_ended; }
    // Whether the data ended with their end code or on a whole block.
    bool complete() const { return m_ended || (m_inBlock == 0 && m_rawBytes == 0); }
    std::uint64_t segments() const { return m_segments; }

private:
    static constexpr unsigned char Skip = 0;
    static constexpr unsigned char EndOfData = 252;
    static constexpr unsigned char Raw = 253;

    void takeBlock() {
        for (const unsigned char command : m_block) {
            if (command == EndOfData) {
                m_ended = true;
                return;
            }
            if (command == Skip) continue;
            ++m_segments;
            if (command == Raw) m_rawBytes += 8;
        }
    }

    std::array<unsigned char, 8> m_block{};
    std::size_t m_inBlock = 0;
    std::uint64_t m_rawBytes = 0;
    std::uint64_t m_segments = 0;
    bool m_ended = false;
};

// An SPSS system file: its header, then dictionary records up to the one of
// type 999, then the data.
class SavLayout {
public:
    explicit SavLayout(const std::string& path) : m_in(path, std::ios::binary), m_dictionary(m_in) {}

    // False when the dictionary cannot be walked (the library read it, so
    // this does not happen with a file that passed it).
    bool read() {
        if (!m_dictionary.readHeader()) return false;
        m_compression = m_dictionary.headerInt32(sav::CompressionOffset);
        m_statedRows = m_dictionary.headerInt32(sav::CaseCountOffset);
        sav::DictionaryWalker::Hooks hooks;
        hooks.variable = [this](std::int32_t, std::string_view) { ++m_segments; };
        if (!m_dictionary.walkRecords(hooks)) return false;
        m_dictionary.nextInt32();  // the end record's filler
        m_dataStart = static_cast<std::uint64_t>(m_in.tellg());
        return static_cast<bool>(m_in);
    }

    // The 8-byte pieces of the rows that bytecode compression holds.
    std::optional<std::uint64_t> compressedSegments() {
        BytecodeSegments counted;
        std::vector<unsigned char> data(std::size_t{1} << 20);
        for (;;) {
            m_in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
            const std::streamsize got = m_in.gcount();
            if (got <= 0) break;
            counted.add(data.data(), static_cast<std::size_t>(got));
            if (counted.ended() || !m_in) break;
        }
        return counted.complete() ? std::optional(counted.segments()) : std::nullopt;
    }

    // The same of a .zsav, whose bytecode sits in zlib blocks that a trailer
    // lists. The blocks must follow each other from the data's start to the
    // trailer, which ends the file: a block left out of the list would be
    // left out of the reading too.
    std::variant<std::uint64_t, std::string> zlibSegments(std::uint64_t fileBytes) {
        constexpr std::uint64_t HeaderBytes = 24;
        constexpr std::uint64_t EntryBytes = 24;
        const std::uint64_t headerAt = m_dataStart;
        std::array<char, HeaderBytes> header{};
        if (!bytesAt(headerAt, header.data(), header.size()) || uint64At(header.data()) != headerAt) {
            return std::string("its zlib header is damaged");
        }
        const std::uint64_t trailerAt = uint64At(header.data() + 8);
        const std::uint64_t trailerBytes = uint64At(header.data() + 16);
        if (trailerAt < headerAt + HeaderBytes || trailerAt > fileBytes || trailerBytes < EntryBytes ||
            trailerBytes > fileBytes - trailerAt || trailerBytes % EntryBytes != 0) {
            return std::string("its zlib trailer is not where its header says");
        }
        if (trailerAt + trailerBytes != fileBytes)
            return std::string("it holds bytes after its zlib trailer");
        const std::uint64_t blocks = trailerBytes / EntryBytes - 1;
        BytecodeSegments counted;
        std::uint64_t expectedAt = headerAt + HeaderBytes;
        for (std::uint64_t block = 0; block < blocks && !counted.ended(); ++block) {
            std::array<char, EntryBytes> entry{};
            if (!bytesAt(trailerAt + EntryBytes * (block + 1), entry.data(), entry.size())) {
                return std::string("its zlib trailer is cut short");
            }
            const std::uint64_t at = uint64At(entry.data() + 8);
            const std::uint64_t bytes = static_cast<std::uint32_t>(m_dictionary.int32At(entry.data() + 20));
            if (at != expectedAt || bytes > trailerAt - at) {
                return std::string("its zlib blocks do not follow each other to the trailer");
            }
            if (!inflateInto(at, bytes, counted)) return std::string("a zlib block of its data is damaged");
            expectedAt = at + bytes;
        }
        if (!counted.ended() && expectedAt != trailerAt) {
            return std::string("its zlib blocks do not follow each other to the trailer");
        }
        if (!counted.complete()) return std::string("its compressed data end inside a row");
        return counted.segments();
    }

    // The row count as the header's 4 bytes, in the file's byte order.
    std::array<char, 4> encoded(std::int32_t count) const {
        auto value = static_cast<std::uint32_t>(count);
        if (m_dictionary.swapped()) value = __builtin_bswap32(value);
        std::array<char, 4> bytes{};
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }

    int compression() const { return m_compression; }
    long long statedRows() const { return m_statedRows; }
    std::uint64_t dataStart() const { return m_dataStart; }
    // One variable record stands for 8 bytes of a row, so a string of 20 characters, which takes
    // three records, adds 24.
    std::uint64_t rowBytes() const { return m_segments * 8; }

private:
    std::uint64_t uint64At(const char* bytes) const {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return m_dictionary.swapped() ? __builtin_bswap64(value) : value;
    }

    bool bytesAt(std::uint64_t at, char* out, std::size_t count) {
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(m_in.read(out, static_cast<std::streamsize>(count)));
    }

    // Inflates the zlib stream of `bytes` bytes at `at` into the count.
    bool inflateInto(std::uint64_t at, std::uint64_t bytes, BytecodeSegments& counted) {
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(at));
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) return false;
        std::vector<unsigned char> in(std::size_t{1} << 16);
        std::vector<unsigned char> out(std::size_t{1} << 18);
        int status = Z_OK;
        while (status != Z_STREAM_END && !counted.ended()) {
            if (stream.avail_in == 0) {
                const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, in.size()));
                if (part == 0 ||
                    !m_in.read(reinterpret_cast<char*>(in.data()), static_cast<std::streamsize>(part))) {
                    break;
                }
                bytes -= part;
                stream.next_in = in.data();
                stream.avail_in = static_cast<uInt>(part);
            }
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) break;
            counted.add(out.data(), out.size() - stream.avail_out);
        }
        inflateEnd(&stream);
        return status == Z_STREAM_END || counted.ended();
    }

    std::ifstream m_in;
    sav::DictionaryWalker m_dictionary;
    int m_compression = 0;
    long long m_statedRows = -1;
    std::uint64_t m_dataStart = 0;
    std::uint64_t m_segments = 0;
};

// Opens the file at its end, where the position is the size; a file that cannot be opened counts
// as 0 bytes.
std::uint64_t FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::uint64_t>(in.tellg()) : 0;
}

// The rows the data hold against those the header states and those read.
std::optional<std::string> HeldRowsProblem(long long stated, std::uint64_t held, std::size_t read) {
    // An unknown count (-1) skips this comparison. With 100 stated, 90 held and 90 read, the
    // header is named as what disagrees; with none stated, 90 held and 80 read, the message below
    // is given.
    if (stated >= 0 && static_cast<std::uint64_t>(stated) != held) {
        return "the header states " + Rows(stated) + " but the file holds " +
               Rows(static_cast<long long>(held));
    }
    if (held != read) {
        return "the file holds " + Rows(static_cast<long long>(held)) + " but " +
               Rows(static_cast<long long>(read)) + " could be read";
    }
    return std::nullopt;
}

std::optional<std::string> SavProblem(const std::string& path, const RowsRead& read) {
    SavLayout layout(path);
    if (!layout.read()) return "its dictionary cannot be followed to the data";
    const long long stated = layout.statedRows();
    if (layout.rowBytes() == 0 || layout.compression() > 2) {
        if (stated >= 0 && static_cast<std::uint64_t>(stated) != read.rows) {
            return ReadProblem(stated, read.rows);
        }
        return std::nullopt;
    }
    const std::uint64_t perRow = layout.rowBytes() / 8;
    if (layout.compression() == 2) {
        const auto segments = layout.zlibSegments(FileBytes(path));
        if (const auto* problem = std::get_if<std::string>(&segments)) return *problem;
        const std::uint64_t held = std::get<std::uint64_t>(segments);
        if (held % perRow != 0)
            return "its compressed data end inside a row (the file is cut short or damaged)";
        return HeldRowsProblem(stated, held / perRow, read.rows);
    }
    if (layout.compression() == 0) {
        // Uncompressed rows have one size, so the file's size tells their number.
        const std::uint64_t size = FileBytes(path);
        const std::uint64_t dataBytes = size - std::min(size, layout.dataStart());
        if (dataBytes % layout.rowBytes() != 0) {
            return "its data end inside a row (the file is cut short or damaged)";
        }
        return HeldRowsProblem(stated, dataBytes / layout.rowBytes(), read.rows);
    }
    const auto segments = layout.compressedSegments();
    if (!segments || *segments % perRow != 0) {
        return "its compressed data end inside a row (the file is cut short or damaged)";
    }
    return HeldRowsProblem(stated, *segments / perRow, read.rows);
}

// A SAS transport file: 80-byte records; the data follow the OBS header
// record and are padded with blanks to a whole record.
std::optional<std::string> XptProblem(const std::string& path, const RowsRead& read) {
    constexpr std::size_t Record = 80;
    constexpr std::string_view ObsHeader = "HEADER RECORD*******OBS";
    constexpr std::string_view MemberHeader = "HEADER RECORD*******MEMB";
    std::ifstream in(path, std::ios::binary);
    const std::uint64_t size = FileBytes(path);
    if (size % Record != 0) return "it does not end on a whole 80-byte record (the file is cut short)";
    std::string record(Record, '\0');
    std::uint64_t dataStart = 0;
    std::uint64_t dataEnd = size;
    for (std::uint64_t at = 0; in.read(record.data(), Record); at += Record) {
        if (dataStart == 0 && record.starts_with(ObsHeader)) {
            dataStart = at + Record;
        } else if (dataStart != 0 && record.starts_with(MemberHeader)) {
            dataEnd = at;  // a second data set follows
            break;
        }
    }
    if (dataStart == 0) return "it has no data header record";
    if (read.rowBytes == 0) return std::nullopt;
    const std::uint64_t used = static_cast<std::uint64_t>(read.rows) * read.rowBytes;
    if (dataStart + used > dataEnd) return "its rows run past the end of its data";
    const std::uint64_t rest = dataEnd - dataStart - used;
    if (rest >= Record && rest >= read.rowBytes) {
        return "it holds " + std::to_string(rest) + " bytes of data after the " +
               Rows(static_cast<long long>(read.rows)) + " that could be read";
    }
    // The library drops trailing rows of blanks, but a damaged padding byte
    // makes them a row: numbers whose bytes after the first are all blanks,
    // which no value is written as.
    if (read.rows > 0 && rest + read.rowBytes <= Record) {
        std::string last(read.rowBytes, '\0');
        in.clear();
        in.seekg(static_cast<std::streamoff>(dataStart + used - read.rowBytes));
        in.read(last.data(), static_cast<std::streamsize>(last.size()));
        for (const auto& [offset, width] : read.numberFields) {
            if (width < 2 || offset + width > last.size()) continue;
            const std::string_view number = std::string_view(last).substr(offset + 1, width - 1);
            if (number.find_first_not_of(' ') == std::string_view::npos) {
                return "its last row read is made of the blanks that pad its data (a padding byte is "
                       "damaged)";
            }
        }
    }
    std::string padding(rest, '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(dataStart + used));
    in.read(padding.data(), static_cast<std::streamsize>(rest));
    if (!in || padding.find_first_not_of(' ') != std::string::npos) {
        return "its data do not end on a whole row followed by blanks";
    }
    return std::nullopt;
}

// An SPSS portable file: lines of text, the data closed by a Z that fills
// the last line.
std::optional<std::string> PorProblem(const std::string& path, const RowsRead& read) {
    if (const auto walked = PorRowsBeforeEnd(path)) {
        if (const auto* problem = std::get_if<std::string>(&*walked)) return *problem;
        return HeldRowsProblem(-1, std::get<std::uint64_t>(*walked), read.rows);
    }
    constexpr std::uint64_t Tail = 256;
    const std::uint64_t size = FileBytes(path);
    std::ifstream in(path, std::ios::binary);
    const std::uint64_t start = size > Tail ? size - Tail : 0;
    in.seekg(static_cast<std::streamoff>(start));
    std::string tail(size - start, '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    const std::size_t last = tail.find_last_not_of(" \r\n\x1a");
    if (!in || last == std::string::npos || tail[last] != 'Z') {
        return "its data lack the end-of-data mark (the file is cut short)";
    }
    return std::nullopt;
}

// Reads a whole file's bytes at given offsets, each read bounded by the
// file's size.
class FileBytesAt {
public:
    explicit FileBytesAt(const std::string& path) : m_in(path, std::ios::binary), m_size(FileBytes(path)) {}

    std::uint64_t size() const { return m_size; }

    bool read(std::uint64_t at, void* out, std::size_t count) {
        if (at > m_size || count > m_size - at) return false;
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(m_in.read(static_cast<char*>(out), static_cast<std::streamsize>(count)));
    }

    // An unsigned number of `Bytes` bytes, little- or big-endian.
    template <std::size_t Bytes>
    std::optional<std::uint64_t> number(std::uint64_t at, bool bigEndian) {
        std::array<unsigned char, Bytes> bytes{};
        if (!read(at, bytes.data(), Bytes)) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < Bytes; ++i) {
            value |= std::uint64_t{bytes[bigEndian ? Bytes - 1 - i : i]} << (8 * i);
        }
        return value;
    }

private:
    std::ifstream m_in;
    std::uint64_t m_size;
};

// The value label tables at the end of a Stata 8 to 12 file. Each: its
// length, a name of 33 bytes and 3 of padding, then the count n, the text's
// length, n offsets into the text, n values and the text.
class ValueLabelTables {
public:
    ValueLabelTables(const std::vector<unsigned char>& bytes, bool bigEndian)
        : m_bytes(bytes), m_big(bigEndian) {}

    // Whether whole tables run from `at` to the end of the bytes.
    bool runToEnd(std::uint64_t at) const {
        std::vector<std::uint64_t> walked;
        bool valid = false;
        for (;;) {
            if (at == m_bytes.size()) {
                valid = true;
                break;
            }
            if (const auto known = m_known.find(at); known != m_known.end()) {
                valid = known->second;
                break;
            }
            walked.push_back(at);
            const auto next = tableEnd(at);
            if (!next) break;
            at = *next;
        }
        for (const std::uint64_t start : walked) m_known[start] = valid;
        return valid;
    }

private:
    static constexpr std::uint64_t NameBytes = 33;
    static constexpr std::uint64_t Head = 4 + NameBytes + 3;

    std::optional<std::uint64_t> number(std::uint64_t at) const {
        if (at > m_bytes.size() || m_bytes.size() - at < 4) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= std::uint64_t{m_bytes[at + (m_big ? 3 - i : i)]} << (8 * i);
        return value;
    }

    static bool isNameByte(unsigned char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    std::optional<std::uint64_t> tableEnd(std::uint64_t at) const {
        const auto length = number(at);
        const auto count = number(at + Head);
        const auto textBytes = number(at + Head + 4);
        if (!length || !count || !textBytes || *length != 8 + 8 * *count + *textBytes ||
            *length > m_bytes.size() - at - Head) {
            return std::nullopt;
        }
        const unsigned char* name = m_bytes.data() + at + 4;
        std::size_t nameLength = 0;
        while (nameLength < NameBytes && isNameByte(name[nameLength])) ++nameLength;
        if (nameLength == 0 || nameLength == NameBytes || name[nameLength] != 0 ||
            (name[0] >= '0' && name[0] <= '9')) {
            return std::nullopt;
        }
        // The first offsets are enough to tell a table from other bytes.
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(*count, 16); ++i) {
            if (*number(at + Head + 8 + 4 * i) >= *textBytes) return std::nullopt;
        }
        return at + Head + *length;
    }

    const std::vector<unsigned char>& m_bytes;
    bool m_big;
    mutable std::unordered_map<std::uint64_t, bool> m_known;
};

// A Stata 8 to 12 file (releases 113 to 115): header, descriptors, variable
// labels and expansion fields, then the rows, then value label tables up to
// the end of the file. Nothing marks the end of the rows, so they must end
// where a whole run of tables to the end of the file begins.
std::optional<std::string> OldDtaProblem(const std::string& path, int release, const RowsRead& read) {
    constexpr std::uint64_t HeaderBytes = 109;
    constexpr std::uint64_t NameBytes = 33;
    constexpr std::uint64_t LabelBytes = 81;
    constexpr std::string_view Damaged =
        "its descriptors cannot be followed to the data (the file is damaged)";
    FileBytesAt file(path);
    unsigned char order = 0;
    if (!file.read(1, &order, 1)) return std::string(Damaged);
    const bool big = order == 1;
    const auto variables = file.number<2>(4, big);
    if (!variables) return std::string(Damaged);
    std::vector<unsigned char> types(*variables);
    if (!file.read(HeaderBytes, types.data(), types.size())) return std::string(Damaged);
    std::uint64_t rowBytes = 0;
    for (const unsigned char type : types) {
        constexpr std::array<std::uint64_t, 5> NumberBytes = {1, 2, 4, 4, 8};  // byte int long float double
        if (type >= 1 && type <= 244) {
            rowBytes += type;
        } else if (type >= 251) {
            rowBytes += NumberBytes[type - 251];
        } else {
            return std::string(Damaged);
        }
    }
    const std::uint64_t formatBytes = release == 113 ? 12 : 49;
    const std::uint64_t n = *variables;
    std::uint64_t at =
        HeaderBytes + n + NameBytes * n + 2 * (n + 1) + formatBytes * n + NameBytes * n + LabelBytes * n;
    for (;;) {  // expansion fields: a type byte and a 4-byte length, until both are 0
        unsigned char type = 0;
        const auto length = file.number<4>(at + 1, big);
        if (!file.read(at, &type, 1) || !length || *length > file.size()) return std::string(Damaged);
        at += 5;
        if (type == 0 && *length == 0) break;
        at += *length;
    }
    const std::uint64_t rows = read.rows;
    if (at > file.size() || (rowBytes > 0 && rows > (file.size() - at) / rowBytes)) {
        return "its rows run past the end of the file (the file is cut short)";
    }
    const std::uint64_t dataStart = at;
    const std::uint64_t dataEnd = at + rows * rowBytes;
    // The value labels are looked for in the file's last 16 MiB, far more
    // than any study's labels take.
    constexpr std::uint64_t TailBytes = std::uint64_t{16} << 20;
    const std::uint64_t tailStart = std::max(dataStart, file.size() - std::min(file.size(), TailBytes));
    std::vector<unsigned char> tail(file.size() - tailStart);
    if (!file.read(tailStart, tail.data(), tail.size())) return std::string(Damaged);
    const ValueLabelTables tables(tail, big);
    if (dataEnd < file.size() && (dataEnd < tailStart || !tables.runToEnd(dataEnd - tailStart))) {
        return "its data do not end where its value labels begin (its row count is wrong or the file is "
               "damaged)";
    }
    // A row count too high takes the tables for rows, up to the end of the
    // file: then the last rows read are where the tables begin.
    for (std::uint64_t row = 1; rowBytes > 0 && row <= rows && dataEnd - row * rowBytes >= tailStart; ++row) {
        if (tables.runToEnd(dataEnd - row * rowBytes - tailStart)) {
            return "the header states " + Rows(static_cast<long long>(rows)) + " but the file holds " +
                   Rows(static_cast<long long>(rows - row)) + ": the last " +
                   (row == 1 ? "one" : std::to_string(row)) + " read " + (row == 1 ? "is" : "are") +
                   " its value labels";
        }
    }
    return std::nullopt;
}

// A Stata 13 or later file: its map gives where the data start and where
// the long strings after them start, so its rows' size tells their number.
std::optional<std::string> DtaProblem(const std::string& path, const RowsRead& read) {
    constexpr std::size_t Head = 4096;
    constexpr std::size_t DataEntry = 9;
    constexpr std::size_t StrlsEntry = 10;
    constexpr std::uint64_t DataTags = std::string_view("<data>").size() + std::string_view("</data>").size();
    std::ifstream in(path, std::ios::binary);
    std::string head(Head, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t map = head.find("<map>");
    const bool older = !head.starts_with("<stata_dta>");
    const int release = older && !head.empty() ? static_cast<unsigned char>(head[0]) : 0;
    if (release >= 113 && release <= 115) {
        if (read.statedRows >= 0 && static_cast<std::size_t>(read.statedRows) != read.rows) {
            return ReadProblem(read.statedRows, read.rows);
        }
        return OldDtaProblem(path, release, read);
    }
    if (older || map == std::string::npos || read.rowBytes == 0) {
        // Before 113 the stated count has to do.
        if (read.statedRows >= 0 && static_cast<std::size_t>(read.statedRows) != read.rows) {
            return ReadProblem(read.statedRows, read.rows);
        }
        return std::nullopt;
    }
    const bool swap = head.find("<byteorder>MSF</byteorder>") != std::string::npos;
    const auto offset = [&](std::size_t entry) -> std::optional<std::uint64_t> {
        const std::size_t at = map + 5 + entry * 8;
        if (at + 8 > head.size()) return std::nullopt;
        std::uint64_t value = 0;
        std::memcpy(&value, head.data() + at, sizeof value);
        return swap ? __builtin_bswap64(value) : value;
    };
    const auto data = offset(DataEntry);
    const auto strls = offset(StrlsEntry);
    if (!data || !strls || *strls < *data + DataTags || *strls > FileBytes(path)) {
        return "its map does not say where its data end";
    }
    const std::uint64_t dataBytes = *strls - *data - DataTags;
    if (dataBytes % read.rowBytes != 0) return "its data end inside a row (the file is cut short or damaged)";
    return HeldRowsProblem(read.statedRows, dataBytes / read.rowBytes, read.rows);
}

}  // namespace

// Gives the bytes only for an uncompressed file whose header says -1 and whose data are whole
// rows. For data that end inside a row it gives nothing, and SavProblem() refuses the file later.
std::optional<std::array<char, 4>> UnstatedSavCaseCount(const std::string& path) {
    SavLayout layout(path);
    if (!layout.read() || layout.statedRows() != -1 || layout.compression() != 0 || layout.rowBytes() == 0) {
        return std::nullopt;
    }
    const std::uint64_t size = FileBytes(path);
    const std::uint64_t dataBytes = size - std::min(size, layout.dataStart());
    const std::uint64_t rows = dataBytes / layout.rowBytes();
    // The header field is a signed 32-bit number, so a larger count could not be written in it.
    if (dataBytes % layout.rowBytes() != 0 || rows > static_cast<std::uint64_t>(INT32_MAX))
        return std::nullopt;
    return layout.encoded(static_cast<std::int32_t>(rows));
}

std::optional<std::string> RowCountProblem(const std::string& path, DataFormat format, const RowsRead& read) {
    switch (format) {
        case DataFormat::Sav:
        case DataFormat::Zsav:
            return SavProblem(path, read);
        case DataFormat::Xpt:
            return XptProblem(path, read);
        case DataFormat::Por:
            return PorProblem(path, read);
        case DataFormat::Dta:
            return DtaProblem(path, read);
        case DataFormat::Sas7bdat: {
            const auto held = SasPageRows(path);
            if (held) {
                if (const auto* problem = std::get_if<std::string>(&*held)) return *problem;
                return HeldRowsProblem(read.statedRows, std::get<std::uint64_t>(*held), read.rows);
            }
            if (read.statedRows >= 0 && static_cast<std::size_t>(read.statedRows) != read.rows) {
                return ReadProblem(read.statedRows, read.rows);
            }
            return std::nullopt;
        }
        case DataFormat::Csv:
            break;
    }
    return std::nullopt;
}

}  // namespace varnel
