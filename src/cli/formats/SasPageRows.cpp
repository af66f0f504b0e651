/*
 * Counts the rows a SAS data file really holds by visiting its pages, instead of relying on a
 * stated total. ReadLayout takes sizes and byte order from the header, and every later read
 * depends on them. SasPages holds one page at a time, and its methods answer for the page read
 * last. A first pass, FindRowSize, looks for the row length; a second adds up rows according to
 * the kind of page. The result is a count, a text saying what is wrong, or nothing when the file
 * does not open or gives no row length.
 */
#include "cli/formats/SasPageRows.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace varnel {

namespace {

// The file's header: 32- or 64-bit layout, byte order, and the size and
// number of its pages.
struct SasLayout {
    bool wide = false;  // 64-bit: 8-byte offsets and counts
    bool bigEndian = false;
    std::uint64_t headerBytes = 0;
    std::uint64_t pageBytes = 0;
    std::uint64_t pageCount = 0;

    std::uint64_t pageHeaderBytes() const { return wide ? 40 : 24; }
    // Two words, for offset and length, then two single bytes, padded to a multiple of the word
    // size: 18 bytes become 24, and 10 become 12.
    std::uint64_t pointerBytes() const { return wide ? 24 : 12; }
    std::uint64_t wordBytes() const { return wide ? 8 : 4; }
};

// Builds the value from its least significant byte up: the bytes 01 02 give 258 in big-endian
// order and 513 in little-endian order. size may be at most 8, the width of the result.
std::uint64_t Number(const unsigned char* bytes, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t{bytes[bigEndian ? size - 1 - i : i]} << (8 * i);
    return value;
}

constexpr std::uint64_t LargestSize = std::uint64_t{1} << 24;  // of a header or a page, as the library allows

std::variant<SasLayout, std::string> ReadLayout(std::ifstream& in) {
    constexpr std::size_t Start = 256;
    constexpr unsigned char Offset4 = 0x33;
    std::array<unsigned char, Start> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::string("its header is cut short");
    SasLayout layout;
    layout.wide = head[32] == Offset4;
    // Some files have 4 more bytes before these fields, which moves all three. This is independent
    // of the 64-bit flag, which only widens the page count.
    const std::size_t pad = head[35] == Offset4 ? 4 : 0;
    layout.bigEndian = head[37] == 0;
    layout.headerBytes = Number(&head[196 + pad], 4, layout.bigEndian);
    layout.pageBytes = Number(&head[200 + pad], 4, layout.bigEndian);
    layout.pageCount = Number(&head[204 + pad], layout.wordBytes(), layout.bigEndian);
    // The lower limit keeps the page header inside the buffer and the page size from being a zero
    // divisor; the upper one bounds the memory taken for a page.
    if (layout.headerBytes < 1024 || layout.pageBytes < 1024 || layout.headerBytes > LargestSize ||
        layout.pageBytes > LargestSize) {
        return std::string("its header gives no valid page size");
    }
    return layout;
}

// One subheader of a page: where it sits, how long it is, and whether it
// is a row (compressed, or held as a subheader of a compressed file).
struct Subheader {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    unsigned char compression = 0;
    bool row = false;
};

constexpr unsigned char Uncompressed = 0;
constexpr unsigned char Deleted = 1;
constexpr unsigned char CompressedRow = 4;
constexpr std::uint32_t RowSizeSignature = 0xF7F7F7F7;

// Keeps references to the stream and the layout, so both must outlive it. One buffer serves every
// page, and each read() replaces what the other methods see.
class SasPages {
public:
    SasPages(std::ifstream& in, const SasLayout& layout, std::uint64_t pages)
        : m_in(in), m_layout(layout), m_pages(pages), m_page(layout.pageBytes) {}

    std::uint64_t pages() const { return m_pages; }

    bool read(std::uint64_t index) {
        // A failed read leaves the stream in a failed state, in which seeking would fail too.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(m_layout.headerBytes + index * m_layout.pageBytes));
        return static_cast<bool>(
            m_in.read(reinterpret_cast<char*>(m_page.data()), static_cast<std::streamsize>(m_page.size())));
    }

    // Checks no bounds: offset and bytes must lie within the page, which callers establish from
    // the page size or from subheaders().
    std::uint64_t at(std::uint64_t offset, std::size_t bytes) const {
        return Number(m_page.data() + offset, bytes, m_layout.bigEndian);
    }

    // The last 8 bytes of the page header hold type, block count and subheader count, 2 bytes
    // each. They start at byte 16 in the 32-bit layout and at byte 32 in the 64-bit one.
    std::uint16_t type() const { return static_cast<std::uint16_t>(at(m_layout.pageHeaderBytes() - 8, 2)); }
    std::uint64_t blocks() const { return at(m_layout.pageHeaderBytes() - 6, 2); }
    std::uint64_t subheaderCount() const { return at(m_layout.pageHeaderBytes() - 4, 2); }

    static bool isData(std::uint16_t type) { return (type & 0x0F00) == 0x0100; }
    static bool isMix(std::uint16_t type) { return (type & 0x0F00) == 0x0200; }
    // Pages the library does not read: those it takes for compressed.
    static bool isSkipped(std::uint16_t type) { return !isData(type) && (type & 0x9000) != 0; }

    // The page's subheaders that hold something; nothing when their
    // pointers run off the page.
    std::optional<std::vector<Subheader>> subheaders() const {
        const std::uint64_t count = subheaderCount();
        const std::uint64_t first = m_layout.pageHeaderBytes();
        // Tested before any pointer is read, because the count comes from the file and may be as
        // large as 65535.
        if (first + count * m_layout.pointerBytes() > m_page.size()) return std::nullopt;
        std::vector<Subheader> found;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t pointer = first + i * m_layout.pointerBytes();
            const std::size_t word = m_layout.wordBytes();
            Subheader subheader;
            subheader.offset = at(pointer, word);
            subheader.length = at(pointer + word, word);
            subheader.compression = m_page[pointer + 2 * word];
            const bool compressedData = m_page[pointer + 2 * word + 1] != 0;
            // Skipped before the bounds are tested, so the offset of an empty or deleted entry
            // does not matter.
            if (subheader.length == 0 || subheader.compression == Deleted) continue;
            // Written as a subtraction because offset plus length, both up to 64 bits wide, could
            // wrap round and seem to fit.
            if (subheader.offset > m_page.size() || subheader.length > m_page.size() - subheader.offset) {
                return std::nullopt;
            }
            if (subheader.compression == CompressedRow) {
                subheader.row = true;
            } else if (subheader.compression == Uncompressed) {
                // signature() reads up to a whole word, so a shorter subheader cannot be examined.
                if (subheader.length < m_layout.wordBytes()) return std::nullopt;
                // A compressed file may hold a row in plain form. It is told from the descriptive
                // subheaders by having none of their signatures.
                subheader.row = compressedData && !isKnownSignature(signature(subheader));
            }
            found.push_back(subheader);
        }
        return found;
    }

    std::uint32_t signature(const Subheader& subheader) const {
        auto value = static_cast<std::uint32_t>(at(subheader.offset, 4));
        // A 64-bit big-endian signature has its high half first. When that is all ones, the
        // telling part is in the next 4 bytes.
        if (m_layout.bigEndian && m_layout.wide && value == 0xFFFFFFFF) {
            value = static_cast<std::uint32_t>(at(subheader.offset + 4, 4));
        }
        return value;
    }

    // Where a mix page's rows begin: after its pointers, on 8 bytes.
    std::uint64_t mixRowsStart() const {
        const std::uint64_t end = m_layout.pageHeaderBytes() + subheaderCount() * m_layout.pointerBytes();
        // With 12-byte pointers, three subheaders end at 24 + 36 = 60, so the rows start at 64.
        // The 64-bit layout always ends on a multiple of 8.
        return end % 8 == 4 ? end + 4 : end;
    }

    std::uint64_t pageBytes() const { return m_page.size(); }

private:
    static bool isKnownSignature(std::uint32_t signature) {
        return signature == RowSizeSignature || signature == 0xF6F6F6F6 || signature == 0xFFFFFC00 ||
               signature == 0xFFFFFBFE || (signature & 0xFFFFFFF8) == 0xFFFFFFF8;
    }

    std::ifstream& m_in;
    const SasLayout& m_layout;
    std::uint64_t m_pages;
    std::vector<unsigned char> m_page;
};

// The row size subheader's row length and the rows a mix page holds.
struct RowSize {
    std::uint64_t rowBytes = 0;
    std::uint64_t mixPageRows = 0;
};

// Returns the first row size subheader found. Pages with unusable pointers are passed over here;
// SasPageRows reports them in its own pass.
std::optional<RowSize> FindRowSize(SasPages& pages, const SasLayout& layout) {
    const std::uint64_t word = layout.wordBytes();
    for (std::uint64_t index = 0; index < pages.pages(); ++index) {
        if (!pages.read(index)) return std::nullopt;
        const std::uint16_t type = pages.type();
        if (SasPages::isData(type) || SasPages::isSkipped(type)) continue;
        const auto subheaders = pages.subheaders();
        if (!subheaders) continue;
        for (const Subheader& subheader : *subheaders) {
            // The least length covers the two words read below, the 6th and the 16th, which end at
            // byte 128 in the 64-bit layout and at byte 64 in the 32-bit one.
            if (subheader.compression != Uncompressed || pages.signature(subheader) != RowSizeSignature ||
                subheader.length < (layout.wide ? 250 : 190)) {
                continue;
            }
            RowSize size;
            size.rowBytes = pages.at(subheader.offset + 5 * word, word);
            size.mixPageRows = pages.at(subheader.offset + 15 * word, word);
            return size;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::variant<std::uint64_t, std::string>> SasPageRows(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto fileBytes = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    const auto read = ReadLayout(in);
    if (const auto* problem = std::get_if<std::string>(&read)) return *problem;
    const SasLayout& layout = std::get<SasLayout>(read);
    // Must come before the page count is worked out, where the unsigned subtraction would wrap
    // round. An incomplete last page drops out in the division there.
    if (fileBytes < layout.headerBytes) return std::string("it is cut short inside its header");
    // Every whole page the file holds is counted, also beyond the number
    // its header states, which the library would not read.
    SasPages pages(in, layout, (fileBytes - layout.headerBytes) / layout.pageBytes);
    const auto rowSize = FindRowSize(pages, layout);
    // A row length of 0 would be a divisor below, so it is treated like one that was not found.
    if (!rowSize || rowSize->rowBytes == 0) return std::nullopt;
    const std::uint64_t rowBytes = rowSize->rowBytes;
    std::uint64_t rows = 0;
    for (std::uint64_t index = 0; index < pages.pages(); ++index) {
        if (!pages.read(index)) return std::string("a page cannot be read");
        const std::uint16_t type = pages.type();
        if (SasPages::isData(type)) {
            // With 4096-byte pages, a 24-byte header and rows of 100 bytes there is room for 4072
            // / 100 = 40 rows, so a block count of 41 is reported.
            if (pages.blocks() > (pages.pageBytes() - layout.pageHeaderBytes()) / rowBytes) {
                return "page " + std::to_string(index + 1) + " states more rows than it has room for";
            }
            rows += pages.blocks();
            continue;
        }
        if (SasPages::isSkipped(type)) continue;
        const auto subheaders = pages.subheaders();
        if (!subheaders) return "the subheaders of page " + std::to_string(index + 1) + " run off the page";
        // Rows kept as subheaders count on any page that reaches this point, whether or not it is
        // a mix page.
        rows += static_cast<std::uint64_t>(
            std::count_if(subheaders->begin(), subheaders->end(), [](const Subheader& s) { return s.row; }));
        if (SasPages::isMix(type)) {
            // A mix page's block count is its subheaders and its rows; where it
            // does not fit, the page is taken to be full.
            const std::uint64_t start = pages.mixRowsStart();
            // A start at or past the page's end leaves no room, and testing it first keeps the
            // subtraction from wrapping.
            const std::uint64_t room = start < pages.pageBytes() ? (pages.pageBytes() - start) / rowBytes : 0;
            const std::uint64_t blocks = pages.blocks();
            const std::uint64_t count = pages.subheaderCount();
            // With room for 39 rows and 7 subheaders, 30 blocks mean 23 rows. 60 blocks would mean
            // 53, which does not fit, so the smaller of 39 and the stated rows of a mix page is
            // taken. Comparing blocks with count first keeps the difference from wrapping.
            rows += blocks >= count && blocks - count <= room ? blocks - count
                                                              : std::min(room, rowSize->mixPageRows);
        }
    }
    return rows;
}

}  // namespace varnel
