/*
 * Reads the dictionary front to back from one stream, which holds the position and the failure
 * state that the methods share. readHeader has to run first: it settles the byte order for the
 * integers decoded later and leaves the stream at the first record. walkRecords then reads one
 * type at a time and has walkRecord consume exactly that record, calling the caller's hooks on the
 * way.
 */
#include "cli/formats/SavDictionary.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace varnel::sav {

// Width 255 still takes 1 variable, 256 takes (256 + 251) / 252 = 2 and 600 takes 3. The result is
// at least 1, so a caller that steps by it moves on.
std::size_t VariablesOfWidth(std::int64_t width) {
    return width > LongestShortString ? static_cast<std::size_t>((width + SegmentBytes - 1) / SegmentBytes)
                                      : 1;
}

void ForEachVeryLongString(std::string_view text,
                           const std::function<void(std::string_view name, std::int32_t width)>& take) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t stop = std::min(text.find('\t', at), text.size());
        const std::string_view entry = text.substr(at, stop - at);
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos) {
            // atoi stops at the first character that is no digit, so padding after the number is
            // ignored; an entry without digits gives 0.
            take(entry.substr(0, equals),
                 static_cast<std::int32_t>(std::atoi(std::string(entry.substr(equals + 1)).c_str())));
        }
        at = stop + 1;
    }
}

bool DictionaryWalker::readHeader() {
    if (!m_in.read(m_header.data(), m_header.size())) return false;
    std::int32_t layout = 0;
    std::memcpy(&layout, m_header.data() + LayoutOffset, sizeof layout);
    // A 2 written in the other byte order reads as 0x02000000. Every value but 2 and 3 turns
    // swapping on; none makes the header fail.
    m_swap = layout != 2 && layout != 3;
    return true;
}

std::int32_t DictionaryWalker::headerInt32(std::size_t offset) const {
    return int32At(m_header.data() + offset);
}

std::int32_t DictionaryWalker::int32At(const char* bytes) const {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if (m_swap) value = __builtin_bswap32(value);
    return static_cast<std::int32_t>(value);
}

std::int32_t DictionaryWalker::nextInt32() {
    // Zeroed, so a read that gets nothing gives 0; only the stream's state tells that from a
    // stored 0.
    std::array<char, 4> bytes{};
    m_in.read(bytes.data(), bytes.size());
    return int32At(bytes.data());
}

void DictionaryWalker::skip(std::int64_t bytes) {
    if (bytes < 0) {
        m_in.setstate(std::ios::failbit);
        return;
    }
    m_in.seekg(bytes, std::ios::cur);
}

std::string DictionaryWalker::nextText(std::int64_t bytes, std::int64_t largest) {
    if (bytes < 0 || bytes > largest) {
        m_in.setstate(std::ios::failbit);
        return {};
    }
    std::string text(static_cast<std::size_t>(bytes), '\0');
    m_in.read(text.data(), bytes);
    return text;
}

bool DictionaryWalker::walkRecords(const Hooks& hooks) {
    for (;;) {
        const std::int32_t type = nextInt32();
        if (!m_in) return false;
        if (type == DictionaryEnd) return true;
        if (!walkRecord(type, hooks)) return false;
    }
}

bool DictionaryWalker::walkRecord(std::int32_t type, const Hooks& hooks) {
    switch (type) {
        case VariableRecord: {
            const std::int32_t width = nextInt32();
            const std::int32_t hasLabel = nextInt32();
            const std::int32_t missing = nextInt32();
            skip(4 + 4);  // print and write formats
            std::array<char, NameBytes> name{};
            m_in.read(name.data(), name.size());
            // The name lies in a local buffer, so the hook must copy what it keeps. It must also
            // leave the stream alone, as the label and missing values are still to be skipped.
            if (hooks.variable) hooks.variable(width, std::string_view(name.data(), name.size()));
            if (hasLabel != 0) skip((std::int64_t{nextInt32()} + 3) / 4 * 4);
            // A negative count marks a range, and its size still tells the values stored: -2 skips
            // 16 bytes.
            skip(std::int64_t{8} * std::abs(std::int64_t{missing}));
            break;
        }
        case ValueLabelRecord: {
            const std::int32_t count = nextInt32();
            for (std::int32_t i = 0; i < count && m_in; ++i) {
                skip(8);
                char length = 0;
                m_in.get(length);
                // The length byte and the label together fill a multiple of 8 bytes: length 5
                // leaves 7 to skip, length 8 leaves 15.
                skip((static_cast<unsigned char>(length) + 1 + 7) / 8 * 8 - 1);
            }
            break;
        }
        case LabelledVariablesRecord:
            skip(std::int64_t{VariableIndexBytes} * nextInt32());
            break;
        case DocumentRecord:
            skip(std::int64_t{DocumentLineBytes} * nextInt32());
            break;
        case ExtensionRecord: {
            const std::int32_t subtype = nextInt32();
            const std::int64_t size = nextInt32();
            const std::int64_t count = nextInt32();
            const ExtensionUse use =
                hooks.extension ? hooks.extension(subtype, size, count) : ExtensionUse::Skip;
            if (use == ExtensionUse::Damaged) return false;
            // After Read the hook must have consumed all size * count bytes, or the next type is
            // read from the wrong place.
            if (use == ExtensionUse::Skip) skip(size * count);
            break;
        }
        default:
            return false;
    }
    return static_cast<bool>(m_in);
}

}  // namespace varnel::sav
