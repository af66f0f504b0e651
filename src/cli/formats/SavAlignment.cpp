#include "cli/formats/SavAlignment.hpp"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/formats/SavDictionary.hpp"

namespace varnel {

namespace {

// More than any dictionary holds; a damaged count is not trusted further.
constexpr std::int64_t LargestExtension = std::int64_t{1} << 28;

// A short name as the very long string record names it: upper case,
// without the blanks that pad it to 8 bytes.
std::string Trimmed(std::string_view name) {
    std::string text(name);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

readstat_alignment_t AlignmentOf(std::int32_t code) {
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

// What the dictionary says of its columns' alignment: the variables'
// names, the display record and the very long strings' widths.
struct Display {
    std::vector<std::string> names;  // the short name of every variable record but continuations
    std::vector<std::int32_t> codes;
    std::map<std::string, std::int32_t> veryLongWidths;

    bool read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        sav::DictionaryWalker walker(in);
        if (!walker.readHeader()) return false;
        sav::DictionaryWalker::Hooks hooks;
        hooks.variable = [&](std::int32_t width, std::string_view name) {
            if (width >= 0) names.push_back(Trimmed(name));
        };
        hooks.extension = [&](std::int32_t subtype, std::int64_t size, std::int64_t count) {
            if (size < 0 || count < 0 || size * count > LargestExtension) return sav::ExtensionUse::Damaged;
            if (subtype == sav::DisplaySubtype && size == 4) {
                codes.clear();
                for (std::int64_t i = 0; i < count && in; ++i) codes.push_back(walker.nextInt32());
                return sav::ExtensionUse::Read;
            }
            if (subtype == sav::VeryLongStringSubtype && size == 1) {
                sav::ForEachVeryLongString(walker.nextText(count, LargestExtension),
                                           [&](std::string_view name, std::int32_t width) {
                                               veryLongWidths[Trimmed(name)] = width;
                                           });
                return sav::ExtensionUse::Read;
            }
            return sav::ExtensionUse::Skip;
        };
        return walker.walkRecords(hooks);
    }

    std::vector<readstat_alignment_t> alignments() const {
        std::vector<readstat_alignment_t> found;
        const std::size_t variables = names.size();
        if (variables == 0 || (codes.size() != 2 * variables && codes.size() != 3 * variables)) return found;
        const std::size_t stride = codes.size() / variables;
        for (std::size_t v = 0; v < variables;) {
            found.push_back(AlignmentOf(codes[v * stride + stride - 1]));
            const auto longString = veryLongWidths.find(names[v]);
            v += sav::VariablesOfWidth(longString != veryLongWidths.end() ? longString->second : 0);
        }
        return found;
    }
};

}  // namespace

std::vector<readstat_alignment_t> SavAlignments(const std::string& path) {
    Display display;
    if (!display.read(path)) return {};
    return display.alignments();
}

}  // namespace varnel
