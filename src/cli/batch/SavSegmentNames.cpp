/*
 * Holds the start of a .sav stream until its dictionary is complete, gives clashing segment names
 * a free one, then lets the rest through untouched. write() appends to m_held and calls walk(),
 * which moves record by record and keeps its place in m_at between calls, noting where the names
 * lie and which strings are very long. Once walk() returns true, rename() edits the held bytes in
 * place and they go out in one piece. finish() has to follow the last write(), or a dictionary
 * that never ended would be lost.
 */
#include "cli/batch/SavSegmentNames.hpp"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "cli/formats/SavDictionary.hpp"

namespace varnel {

namespace {

using sav::NameBytes;
constexpr std::size_t NameOffset = 4 + 20;  // the record type, then width, label, missing and two formats
constexpr std::size_t VariableBytes = NameOffset + NameBytes;
constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Copies the bytes because a record can start at an unaligned offset, and reads them in the
// machine's own byte order. The caller first checks that four bytes are held.
std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Drops the padding and raises the case, so that names differing only in these compare as equal.
std::string Trimmed(std::string_view name) {
    std::string text(name);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The first free name of the stem and one to three more characters.
std::optional<std::string> FreeName(const std::string& stem, const std::set<std::string>& taken) {
    // Shorter suffixes are used up first: 36 names of one character, then 1,296 of two.
    for (std::size_t length = 1; stem.size() + length <= NameBytes; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i) count *= Digits.size();
        for (std::size_t n = 0; n < count; ++n) {
            std::string name = stem;
            std::string suffix(length, '0');
            // Writes n in base 36 from the last place: with length 2, n = 37 gives "11".
            for (std::size_t i = length, rest = n; i-- > 0; rest /= Digits.size()) {
                suffix[i] = Digits[rest % Digits.size()];
            }
            name += suffix;
            if (!taken.contains(name)) return name;
        }
    }
    return std::nullopt;
}

}  // namespace

void SavSegmentNamer::write(std::string_view bytes) {
    if (m_passing) {
        m_write(bytes);
        return;
    }
    m_held.append(bytes);
    if (!walk()) return;
    rename();
    // Set before m_write is called, with m_held emptied too, so finish() has nothing to send a
    // second time even if m_write throws.
    m_passing = true;
    std::string held;
    held.swap(m_held);
    m_write(held);
}

// A dictionary cut short goes out with its names as they were.
void SavSegmentNamer::finish() {
    if (m_passing || m_held.empty()) return;
    m_passing = true;
    m_write(m_held);
    m_held.clear();
}

// On false, m_at still points to the incomplete record and nothing from it has been noted, so the
// next call reads it again from its start without recording a name twice.
bool SavSegmentNamer::walk() {
    if (m_at == 0) {
        if (m_held.size() < sav::HeaderBytes) return false;
        m_at = sav::HeaderBytes;
    }
    for (;;) {
        const std::size_t held = m_held.size();
        const std::size_t start = m_at;
        if (held < start + 4) return false;
        const std::int32_t type = Int32At(m_held, start);
        std::size_t end = start + 4;
        // Whether the bytes up to `end` + more are held.
        const auto has = [&](std::size_t more) { return held >= end + more; };
        switch (type) {
            case sav::VariableRecord: {
                if (!has(VariableBytes - 4)) return false;
                const std::int32_t width = Int32At(m_held, start + 4);
                const std::int32_t hasLabel = Int32At(m_held, start + 8);
                const std::int32_t missing = Int32At(m_held, start + 12);
                end = start + VariableBytes;
                if (hasLabel != 0) {
                    if (!has(4)) return false;
                    // The label's length is followed by its text, padded to a multiple of 4: a
                    // length of 5 takes 4 + 8 bytes.
                    end += 4 + (static_cast<std::size_t>(Int32At(m_held, end)) + 3) / 4 * 4;
                }
                // A negative count marks a range of missing values, but its size is still the
                // number of 8-byte values stored.
                end += std::size_t{8} * static_cast<std::size_t>(std::abs(missing));
                if (held < end) return false;
                // A negative width marks a continuation of the string before it, which has no name
                // of its own to keep free.
                if (width >= 0) m_nameAt.push_back(start + NameOffset);
                break;
            }
            case sav::ValueLabelRecord: {
                if (!has(4)) return false;
                const std::int32_t count = Int32At(m_held, end);
                end += 4;
                for (std::int32_t i = 0; i < count; ++i) {
                    if (!has(9)) return false;
                    // The length byte and the label are padded together to a multiple of 8: a
                    // label of 7 bytes takes 8, one of 8 takes 16.
                    end += 8 + (static_cast<unsigned char>(m_held[end + 8]) + 1 + 7) / 8 * 8;
                }
                if (held < end) return false;
                break;
            }
            case sav::LabelledVariablesRecord:
            case sav::DocumentRecord: {
                if (!has(4)) return false;
                const std::size_t each =
                    type == sav::DocumentRecord ? sav::DocumentLineBytes : sav::VariableIndexBytes;
                end += 4 + each * static_cast<std::size_t>(Int32At(m_held, end));
                if (held < end) return false;
                break;
            }
            case sav::ExtensionRecord: {
                if (!has(12)) return false;
                const std::int32_t subtype = Int32At(m_held, end);
                const auto size = static_cast<std::size_t>(Int32At(m_held, end + 4));
                const auto count = static_cast<std::size_t>(Int32At(m_held, end + 8));
                end += 12 + size * count;
                if (held < end) return false;
                if (subtype == sav::VeryLongStringSubtype) {
                    // The data starts after four 4-byte fields: record type, subtype, element size
                    // and count.
                    sav::ForEachVeryLongString(std::string_view(m_held.data() + start + 16, size * count),
                                               [this](std::string_view name, std::int32_t width) {
                                                   m_veryLongWidths[Trimmed(name)] = width;
                                               });
                }
                break;
            }
            case sav::DictionaryEnd:
                return true;
            default:
                // Not a dictionary this walk knows: passed on as it is.
                m_nameAt.clear();
                // With no names noted, rename() changes nothing.
                m_veryLongWidths.clear();
                return true;
        }
        m_at = end;
    }
}

void SavSegmentNamer::rename() {
    const auto nameOf = [&](std::size_t v) {
        return Trimmed(std::string_view(m_held).substr(m_nameAt[v], NameBytes));
    };
    // The records after each very long string's own are its segments.
    std::vector<bool> segment(m_nameAt.size(), false);
    for (std::size_t v = 0; v < m_nameAt.size(); ++v) {
        const auto found = m_veryLongWidths.find(nameOf(v));
        if (found == m_veryLongWidths.end()) continue;
        const std::size_t segments = sav::VariablesOfWidth(found->second);
        // The bound on v + s keeps a width that promises more segments than there are records from
        // marking past the end.
        for (std::size_t s = 1; s < segments && v + s < segment.size(); ++s) segment[v + s] = true;
        // Skips the segments just marked, so that one whose name matches a very long string is not
        // taken for the start of another.
        v += segments - 1;
    }
    // Names of all other variables are gathered first, so a segment cannot take one that appears
    // later in the file.
    std::set<std::string> taken;
    for (std::size_t v = 0; v < m_nameAt.size(); ++v) {
        if (!segment[v]) taken.insert(nameOf(v));
    }
    for (std::size_t v = 0; v < m_nameAt.size(); ++v) {
        if (!segment[v]) continue;
        std::string name = nameOf(v);
        if (taken.contains(name) && !name.empty()) {
            // The last character gives way to the new suffix: a taken "ABCDE0" is tried as
            // "ABCDE0", "ABCDE1" and so on.
            const std::optional<std::string> free = FreeName(name.substr(0, name.size() - 1), taken);
            // With no free name left, the segment keeps the one it has.
            if (!free) continue;
            name = *free;
            std::string padded = name;
            padded.resize(NameBytes, ' ');
            // The padded name is exactly as long as the old one, so the offsets in m_nameAt stay
            // right.
            m_held.replace(m_nameAt[v], NameBytes, padded);
        }
        // Later segments must avoid this name as well, whether it was kept or new.
        taken.insert(name);
    }
}

}  // namespace varnel
