#include "cli/formats/SavAlignment.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace varnel {

namespace {

constexpr std::size_t HeaderBytes = 176;
constexpr std::size_t LayoutOffset = 64;
constexpr std::int32_t VariableRecord = 2;
constexpr std::int32_t ValueLabelRecord = 3;
constexpr std::int32_t LabelledVariablesRecord = 4;
constexpr std::int32_t DocumentRecord = 6;
constexpr std::int32_t ExtensionRecord = 7;
constexpr std::int32_t DictionaryEnd = 999;
constexpr std::int32_t DisplaySubtype = 11;
constexpr std::int32_t VeryLongStringSubtype = 14;
constexpr std::int32_t LongestShortString = 255;
constexpr std::int32_t SegmentBytes = 252;
// More than any dictionary holds; a damaged count is not trusted further.
constexpr std::int64_t LargestExtension = std::int64_t{1} << 28;

class SavDictionary {
public:
    explicit SavDictionary(const std::string& path) : m_in(path, std::ios::binary) {}

    bool read() {
        std::array<char, HeaderBytes> header{};
        if (!m_in.read(header.data(), header.size())) return false;
        std::int32_t layout = 0;
        std::memcpy(&layout, header.data() + LayoutOffset, sizeof layout);
        m_swap = layout != 2 && layout != 3;
        for (;;) {
            const std::int32_t type = nextInt32();
            if (!m_in) return false;
            if (type == DictionaryEnd) return true;
            if (!readRecord(type)) return false;
        }
    }

    std::vector<readstat_alignment_t> alignments() const {
        std::vector<readstat_alignment_t> found;
        const std::size_t variables = m_names.size();
        if (variables == 0 || (m_display.size() != 2 * variables && m_display.size() != 3 * variables)) {
            return found;
        }
        const std::size_t stride = m_display.size() / variables;
        for (std::size_t v = 0; v < variables;) {
            found.push_back(alignmentOf(m_display[v * stride + stride - 1]));
            const auto longString = m_veryLongWidths.find(m_names[v]);
            const std::int32_t width = longString != m_veryLongWidths.end() ? longString->second : 0;
            v += width > LongestShortString
                     ? static_cast<std::size_t>((width + SegmentBytes - 1) / SegmentBytes)
                     : 1;
        }
        return found;
    }

private:
    static readstat_alignment_t alignmentOf(std::int32_t code) {
        switch (code) {
            case 0:
                return READSTAT_ALIGNMENT_LEFT;
            case 1:
                return READSTAT_ALIGNMENT_RIGHT;
            case 2:
                return READSTAT_ALIGNMENT_CENTER;
            default:
                return READSTAT_ALIGNMENT_UNKNOWN;
        }
    }

    std::int32_t nextInt32() {
        std::uint32_t value = 0;
        m_in.read(reinterpret_cast<char*>(&value), sizeof value);
        if (m_swap) value = __builtin_bswap32(value);
        return static_cast<std::int32_t>(value);
    }

    void skip(std::int64_t bytes) {
        if (bytes < 0) {
            m_in.setstate(std::ios::failbit);
            return;
        }
        m_in.seekg(bytes, std::ios::cur);
    }

    std::string nextText(std::int64_t bytes) {
        if (bytes < 0 || bytes > LargestExtension) {
            m_in.setstate(std::ios::failbit);
            return {};
        }
        std::string text(static_cast<std::size_t>(bytes), '\0');
        m_in.read(text.data(), bytes);
        return text;
    }

    // A short name as the very long string record names it: upper case,
    // without the blanks that pad it to 8 bytes.
    static std::string trimmed(std::string name) {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }

    void readVeryLongStrings(const std::string& text) {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\t', at);
            if (end == std::string::npos) end = text.size();
            std::string entry = text.substr(at, end - at);
            while (!entry.empty() && entry.back() == '\0') entry.pop_back();
            const std::size_t equals = entry.find('=');
            if (equals != std::string::npos) {
                m_veryLongWidths[trimmed(entry.substr(0, equals))] =
                    static_cast<std::int32_t>(std::atoi(entry.c_str() + equals + 1));
            }
            at = end + 1;
        }
    }

    bool readRecord(std::int32_t type) {
        switch (type) {
            case VariableRecord: {
                const std::int32_t width = nextInt32();
                const std::int32_t hasLabel = nextInt32();
                const std::int32_t missing = nextInt32();
                skip(4 + 4);
                const std::string name = nextText(8);
                if (width >= 0) m_names.push_back(trimmed(name));  // -1: a long string's next 8 bytes
                if (hasLabel != 0) skip((std::int64_t{nextInt32()} + 3) / 4 * 4);
                skip(std::int64_t{8} * std::abs(missing));
                break;
            }
            case ValueLabelRecord: {
                const std::int32_t count = nextInt32();
                for (std::int32_t i = 0; i < count && m_in; ++i) {
                    skip(8);
                    char length = 0;
                    m_in.get(length);
                    skip((static_cast<unsigned char>(length) + 1 + 7) / 8 * 8 - 1);
                }
                break;
            }
            case LabelledVariablesRecord:
                skip(std::int64_t{4} * nextInt32());
                break;
            case DocumentRecord:
                skip(std::int64_t{80} * nextInt32());
                break;
            case ExtensionRecord: {
                const std::int32_t subtype = nextInt32();
                const std::int64_t size = nextInt32();
                const std::int64_t count = nextInt32();
                if (size < 0 || count < 0 || size * count > LargestExtension) return false;
                if (subtype == DisplaySubtype && size == 4) {
                    m_display.clear();
                    for (std::int64_t i = 0; i < count && m_in; ++i) m_display.push_back(nextInt32());
                } else if (subtype == VeryLongStringSubtype && size == 1) {
                    readVeryLongStrings(nextText(count));
                } else {
                    skip(size * count);
                }
                break;
            }
            default:
                return false;
        }
        return static_cast<bool>(m_in);
    }

    std::ifstream m_in;
    bool m_swap = false;
    std::vector<std::string> m_names;  // the short name of every variable record but continuations
    std::vector<std::int32_t> m_display;
    std::map<std::string, std::int32_t> m_veryLongWidths;
};

}  // namespace

std::vector<readstat_alignment_t> SavAlignments(const std::string& path) {
    SavDictionary dictionary(path);
    if (!dictionary.read()) return {};
    return dictionary.alignments();
}

}  // namespace varnel
