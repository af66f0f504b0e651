#include "cli/formats/StatRowCheck.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <variant>
#include <vector>

#include <zlib.h>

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
    explicit SavLayout(const std::string& path) : m_in(path, std::ios::binary) {}

    // False when the dictionary cannot be walked (the library read it, so
    // this does not happen with a file that passed it).
    bool read() {
        std::array<char, HeaderBytes> header{};
        if (!m_in.read(header.data(), header.size())) return false;
        std::int32_t layout = 0;
        std::memcpy(&layout, header.data() + LayoutOffset, sizeof layout);
        m_swap = layout != 2 && layout != 3;
        m_compression = int32At(header.data() + CompressionOffset);
        m_statedRows = int32At(header.data() + CaseCountOffset);
        for (;;) {
            const std::int32_t type = nextInt32();
            if (!m_in) return false;
            if (type == 999) {
                nextInt32();
                m_dataStart = static_cast<std::uint64_t>(m_in.tellg());
                return static_cast<bool>(m_in);
            }
            if (!skipRecord(type)) return false;
        }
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
            const std::uint64_t bytes = static_cast<std::uint32_t>(int32At(entry.data() + 20));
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
        if (m_swap) value = __builtin_bswap32(value);
        std::array<char, 4> bytes{};
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }

    int compression() const { return m_compression; }
    long long statedRows() const { return m_statedRows; }
    std::uint64_t dataStart() const { return m_dataStart; }
    std::uint64_t rowBytes() const { return m_segments * 8; }

private:
    static constexpr std::size_t HeaderBytes = 176;
    static constexpr std::size_t LayoutOffset = 64;
    static constexpr std::size_t CompressionOffset = 72;
    static constexpr std::size_t CaseCountOffset = 80;

    std::int32_t int32At(const char* bytes) const {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        if (m_swap) value = __builtin_bswap32(value);
        return static_cast<std::int32_t>(value);
    }

    std::uint64_t uint64At(const char* bytes) const {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return m_swap ? __builtin_bswap64(value) : value;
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

    std::int32_t nextInt32() {
        std::array<char, 4> bytes{};
        m_in.read(bytes.data(), bytes.size());
        return int32At(bytes.data());
    }

    void skip(std::int64_t bytes) {
        if (bytes < 0) {
            m_in.setstate(std::ios::failbit);
            return;
        }
        m_in.seekg(bytes, std::ios::cur);
    }

    bool skipRecord(std::int32_t type) {
        switch (type) {
            case 2: {  // a variable, or one 8-byte piece of a long string
                ++m_segments;
                nextInt32();
                const std::int32_t hasLabel = nextInt32();
                const std::int32_t missing = nextInt32();
                skip(4 + 4 + 8);
                if (hasLabel != 0) {
                    const std::int64_t length = nextInt32();
                    skip((length + 3) / 4 * 4);
                }
                skip(std::int64_t{8} * std::abs(missing));
                break;
            }
            case 3: {  // value labels
                const std::int32_t count = nextInt32();
                for (std::int32_t i = 0; i < count && m_in; ++i) {
                    skip(8);
                    char length = 0;
                    m_in.get(length);
                    skip((static_cast<unsigned char>(length) + 1 + 7) / 8 * 8 - 1);
                }
                break;
            }
            case 4:  // the variables of those labels
                skip(std::int64_t{4} * nextInt32());
                break;
            case 6:  // document lines
                skip(std::int64_t{80} * nextInt32());
                break;
            case 7: {  // an extension: subtype, element size, element count
                nextInt32();
                const std::int64_t size = nextInt32();
                const std::int64_t count = nextInt32();
                skip(size * count);
                break;
            }
            default:
                return false;
        }
        return static_cast<bool>(m_in);
    }

    std::ifstream m_in;
    bool m_swap = false;
    int m_compression = 0;
    long long m_statedRows = -1;
    std::uint64_t m_dataStart = 0;
    std::uint64_t m_segments = 0;
};

std::uint64_t FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::uint64_t>(in.tellg()) : 0;
}

// The rows the data hold against those the header states and those read.
std::optional<std::string> HeldRowsProblem(long long stated, std::uint64_t held, std::size_t read) {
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
std::optional<std::string> PorProblem(const std::string& path) {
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
    if (older || map == std::string::npos || read.rowBytes == 0) {
        // Before 117 the data have no end marker: the stated count has to do.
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

std::optional<std::array<char, 4>> UnstatedSavCaseCount(const std::string& path) {
    SavLayout layout(path);
    if (!layout.read() || layout.statedRows() != -1 || layout.compression() != 0 || layout.rowBytes() == 0) {
        return std::nullopt;
    }
    const std::uint64_t size = FileBytes(path);
    const std::uint64_t dataBytes = size - std::min(size, layout.dataStart());
    const std::uint64_t rows = dataBytes / layout.rowBytes();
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
            return PorProblem(path);
        case DataFormat::Dta:
            return DtaProblem(path, read);
        case DataFormat::Sas7bdat:
            if (read.statedRows >= 0 && static_cast<std::size_t>(read.statedRows) != read.rows) {
                return ReadProblem(read.statedRows, read.rows);
            }
            return std::nullopt;
        case DataFormat::Csv:
            break;
    }
    return std::nullopt;
}

}  // namespace varnel
