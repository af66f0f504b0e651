// The dictionary of an SPSS system file: a 176-byte header, then records
// each led by its type, up to the one of type 999 after which the data
// begin. The layout these records share is here, with a walker that reads
// them from a stream in the file's byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace varnel::sav {

constexpr std::size_t HeaderBytes = 176;
constexpr std::size_t LayoutOffset = 64;  // 2 or 3, in the byte order of the file
constexpr std::size_t CompressionOffset = 72;
constexpr std::size_t CaseCountOffset = 80;

constexpr std::int32_t VariableRecord = 2;  // a variable, or one 8-byte piece of a long string
constexpr std::int32_t ValueLabelRecord = 3;
constexpr std::int32_t LabelledVariablesRecord = 4;  // the variables of the value labels before
constexpr std::int32_t DocumentRecord = 6;
constexpr std::int32_t ExtensionRecord = 7;  // subtype, element size, element count, elements
constexpr std::int32_t DictionaryEnd = 999;

constexpr std::int32_t DisplaySubtype = 11;
constexpr std::int32_t VeryLongStringSubtype = 14;

constexpr std::size_t NameBytes = 8;
constexpr std::size_t DocumentLineBytes = 80;
constexpr std::size_t VariableIndexBytes = 4;  // each of a labelled variables record
constexpr std::int32_t LongestShortString = 255;
// A very long string is held as segments of this many bytes, each a
// variable of its own.
constexpr std::int32_t SegmentBytes = 252;

// The variables a string of `width` bytes takes: one, or one per segment
// for a very long string.
std::size_t VariablesOfWidth(std::int64_t width);

// Calls `take` with the short name, as written, and the width of each
// NAME=width entry of a very long string record's text, whose entries are
// split by tabs.
void ForEachVeryLongString(std::string_view text,
                           const std::function<void(std::string_view name, std::int32_t width)>& take);

// What a caller did with an extension record whose head the walker read.
enum class ExtensionUse {
    Skip,     // the walker skips its elements
    Read,     // the caller read its elements
    Damaged,  // the walk stops: the dictionary cannot be followed
};

// Walks the dictionary of the file a stream holds, from its start. The
// stream ends up failed wherever the file is cut short or a length is
// negative, and the walk then stops.
class DictionaryWalker {
public:
    struct Hooks {
        // Each variable record: its width (-1 for a long string's next 8
        // bytes) and its short name as written.
        std::function<void(std::int32_t width, std::string_view name)> variable;
        // Each extension record, after its subtype, element size and count.
        std::function<ExtensionUse(std::int32_t subtype, std::int64_t size, std::int64_t count)> extension;
    };

    explicit DictionaryWalker(std::istream& in) : m_in(in) {}

    // Reads the header and tells the file's byte order from it.
    bool readHeader();
    // Walks the records after the header up to the type of the one that
    // ends the dictionary; false when a record is damaged or of a type the
    // walk does not know.
    bool walkRecords(const Hooks& hooks);

    bool swapped() const { return m_swap; }
    std::int32_t headerInt32(std::size_t offset) const;
    std::int32_t int32At(const char* bytes) const;

    std::int32_t nextInt32();
    // Skips forward; a negative count fails the stream.
    void skip(std::int64_t bytes);
    // The next `bytes` bytes; more than `largest`, or a negative count,
    // fails the stream.
    std::string nextText(std::int64_t bytes, std::int64_t largest);

private:
    bool walkRecord(std::int32_t type, const Hooks& hooks);

    std::istream& m_in;
    bool m_swap = false;
    std::array<char, HeaderBytes> m_header{};
};

}  // namespace varnel::sav
