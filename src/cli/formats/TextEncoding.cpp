/*
 * Converts the texts of a table to UTF-8 or to Windows-1252, and single texts through TextDecoder.
 * A named encoding goes through iconv; without one, validity as UTF-8 decides whether text is kept
 * or read as Windows-1252. Both table conversions change names, labels and notes in place first
 * and leave the cells to ConvertTextCells, which puts columns back only once every cell has
 * converted. A conversion that throws can therefore leave a table with converted names and
 * unconverted cells.
 */
#include "cli/formats/TextEncoding.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "study/Utf8.hpp"

namespace varnel {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, which covers code points up to 0xFFFF; the callers' highest is 0x2122
// from the table above. 0x20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Converts through iconv from a named encoding; nothing when the text is
// not valid in it.
class FromEncoding {
public:
    // iconv_open reports failure as -1, not as null. Throwing here means the destructor does not
    // run, so iconv_close is not given that value.
    explicit FromEncoding(const std::string& encoding) : m_convert(::iconv_open("UTF-8", encoding.c_str())) {
        if (m_convert == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("the encoding \"" + encoding + "\" is not known");
        }
    }
    ~FromEncoding() { ::iconv_close(m_convert); }
    // A copy would close the same iconv handle a second time.
    FromEncoding(const FromEncoding&) = delete;
    FromEncoding& operator=(const FromEncoding&) = delete;

    // The call with null arguments puts the handle back in its initial state, so a text that
    // failed halfway does not affect the next. As the handle carries state, one object must not
    // serve two threads at once.
    std::optional<std::string> operator()(std::string_view text) {
        ::iconv(m_convert, nullptr, nullptr, nullptr, nullptr);
        std::string in(text);
        // A UTF-8 character takes at most four bytes; the extra four keep the buffer from being
        // empty for an empty text.
        std::string out(text.size() * 4 + 4, '\0');
        char* from = in.data();
        std::size_t left = in.size();
        char* to = out.data();
        std::size_t room = out.size();
        // A byte sequence cut off at the end of the text also returns -1, so it counts as not
        // valid.
        if (::iconv(m_convert, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) return std::nullopt;
        // iconv counts room down as it writes. One Latin-1 byte 0xE9 gets a buffer of 8, two bytes
        // are written, room ends at 6 and the result has size 2.
        out.resize(out.size() - room);
        return out;
    }

private:
    iconv_t m_convert;
};

// Converts every cell of the text columns, row by row so that the first
// text that fails is the first in the file; failure(row, column) is thrown
// then. A column is built anew only once a text of it changes.
template <typename Convert, typename Failure>
void ConvertTextCells(StatTable& table, Convert& convert, const Failure& failure) {
    // An entry stays empty while the conversion has changed nothing in its column; such a column
    // is not put back and stays shared with other copies of the table.
    std::vector<std::optional<StatCells>> rebuilt(table.columns.size());
    std::string text;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (!table.columns[c].isText()) continue;
            StatValue value = table.value(r, c);
            // convert works in place on this copy, while value.text still views the table's
            // original for the comparison below.
            text.assign(value.text);
            if (!convert(text)) throw failure(r, c);
            std::optional<StatCells>& converted = rebuilt[c];
            if (!converted && text != value.text) {
                converted.emplace(true);
                // The rows before r came through the conversion unchanged, so their stored values
                // can be copied as they are.
                for (std::size_t k = 0; k < r; ++k) converted->push(table.value(k, c));
            }
            if (converted) {
                // Only the text is exchanged; the value keeps its missing mark, which push stores
                // along with it.
                value.text = text;
                converted->push(value);
            }
        }
    }
    // Waiting until all rows are done keeps the cells as they were when a failure is thrown, and
    // the views read above valid.
    for (std::size_t c = 0; c < rebuilt.size(); ++c) {
        if (rebuilt[c]) table.setValues(c, std::move(*rebuilt[c]));
    }
}

}  // namespace

// DecodeUtf8 returns the length of the character at i, and 0 stops the scan as invalid. An empty
// text is valid.
bool IsUtf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Every byte has a result, so this cannot fail. Bytes 0x80 to 0x9F go through the table, while
// from 0xA0 on the byte is its own code point: 0x80 becomes U+20AC, 0xE9 becomes U+00E9.
std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            AppendUtf8(out, byte < 0xA0 ? Windows1252High[byte - 0x80] : char32_t{byte});
        }
    }
    return out;
}

// Invalid UTF-8 gives nothing too, like a character without a place.
std::optional<std::string> Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) return std::nullopt;
        i += length;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        // The position in the table gives the byte: 0x2019 stands at index 18, so it becomes 0x92.
        const auto* found = std::find(Windows1252High.begin(), Windows1252High.end(), code);
        if (found == Windows1252High.end()) return std::nullopt;
        out += static_cast<char>(0x80 + (found - Windows1252High.begin()));
    }
    return out;
}

// Defined here so that the header needs only the forward declaration and no iconv.
class TextDecoder::Converter : public FromEncoding {
public:
    using FromEncoding::FromEncoding;
};

TextDecoder::TextDecoder(const std::optional<std::string>& encoding) {
    if (encoding) m_given = std::make_unique<Converter>(*encoding);
}

// Must stand after Converter's definition, since unique_ptr needs the complete type to delete it.
TextDecoder::~TextDecoder() = default;

// Without a given encoding each text is judged by itself and always has a result.
std::optional<std::string> TextDecoder::operator()(std::string_view text) {
    if (m_given) return (*m_given)(text);
    if (IsUtf8(text)) return std::string(text);
    return Windows1252ToUtf8(text);
}

namespace {

// Every text of the table (names, labels, value labels, values) is valid UTF-8.
bool AllTextIsUtf8(const StatTable& table) {
    const auto valid = [](const std::string& text) { return IsUtf8(text); };
    for (const StatColumn& column : table.columns) {
        if (!valid(column.name) || !valid(column.label) || !valid(column.labelSet)) return false;
        for (const StatMissingRange& range : column.missing) {
            if (!valid(range.text)) return false;
        }
    }
    for (const StatLabelSet& set : table.labelSets) {
        if (!valid(set.name)) return false;
        for (const auto& [value, label] : set.textLabels) {
            if (!valid(value) || !valid(label)) return false;
        }
        for (const auto& entry : set.numberLabels) {
            if (!valid(entry.second)) return false;
        }
        for (const auto& entry : set.taggedLabels) {
            if (!valid(entry.second)) return false;
        }
    }
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (!table.columns[c].isText()) continue;
        const StatCells& cells = table.values(c);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            if (!IsUtf8(cells.at(r).text)) return false;
        }
    }
    return true;
}

}  // namespace

// The verdict on the whole file must come before the first conversion, because converted texts are
// UTF-8 and would change it.
void TextToUtf8(StatTable& table, const std::optional<std::string>& encoding) {
    std::optional<FromEncoding> given;
    if (encoding) given.emplace(*encoding);
    // A file of one encoding is UTF-8 or it is not; other sources (CSV)
    // may mix, and each text is taken as what it is.
    const bool wholeFileUtf8 = !given && table.textInOneEncoding && AllTextIsUtf8(table);
    // Returns false only with a given encoding. In a table of one encoding the file's verdict
    // overrules the single text: the bytes C3 A9 are valid UTF-8, yet become two characters,
    // U+00C3 and U+00A9, if another checked text is invalid.
    const auto convert = [&](std::string& text) {
        if (given) {
            auto converted = (*given)(text);
            if (!converted) return false;
            text = std::move(*converted);
        } else if (table.textInOneEncoding ? !wholeFileUtf8 : !IsUtf8(text)) {
            text = Windows1252ToUtf8(text);
        }
        return true;
    };
    const auto invalid = [&](const std::string& where) {
        return std::runtime_error(where + " is not valid " + encoding.value_or("") + " text");
    };
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        StatColumn& column = table.columns[c];
        // A column's labelSet and the set's own name convert alike, so ValueLabel still finds the
        // set by name. The column is reported by number, as its name may be the text that failed.
        bool valid = convert(column.name) && convert(column.label) && convert(column.labelSet);
        for (StatMissingRange& range : column.missing) valid = valid && convert(range.text);
        if (!valid) throw invalid("the name, label or missing values of column " + std::to_string(c + 1));
    }
    for (StatLabelSet& set : table.labelSets) {
        bool valid = convert(set.name);
        for (auto& [value, label] : set.textLabels) valid = valid && convert(value) && convert(label);
        for (auto& entry : set.numberLabels) valid = valid && convert(entry.second);
        for (auto& entry : set.taggedLabels) valid = valid && convert(entry.second);
        if (!valid) throw invalid("the value labels \"" + set.name + "\"");
    }
    bool described = convert(table.fileLabel);
    for (std::string& note : table.notes) described = described && convert(note);
    if (!described) throw invalid("the file's label or notes");
    ConvertTextCells(table, convert, [&](std::size_t r, std::size_t c) {
        return invalid("column \"" + table.columns[c].name + "\", row " + std::to_string(r + 1));
    });
}

// The table must hold UTF-8 already; a text that is not valid UTF-8 throws as well. Columns of
// plain ASCII come out unchanged and are not rebuilt.
void TextToWindows1252(StatTable& table) {
    const auto convert = [](std::string& text) {
        auto converted = Utf8ToWindows1252(text);
        if (!converted) return false;
        text = std::move(*converted);
        return true;
    };
    const auto unfit = [](const std::string& where) {
        return std::runtime_error(where + " holds a character that Windows-1252 cannot hold");
    };
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        StatColumn& column = table.columns[c];
        // Checked apart from the label so that the later messages can use the column's name.
        if (!convert(column.name)) throw unfit("the name of column " + std::to_string(c + 1));
        bool valid = convert(column.label) && convert(column.labelSet);
        for (StatMissingRange& range : column.missing) valid = valid && convert(range.text);
        if (!valid) throw unfit("the label or missing values of column \"" + column.name + "\"");
    }
    for (StatLabelSet& set : table.labelSets) {
        bool valid = convert(set.name);
        for (auto& [value, label] : set.textLabels) valid = valid && convert(value) && convert(label);
        for (auto& entry : set.numberLabels) valid = valid && convert(entry.second);
        for (auto& entry : set.taggedLabels) valid = valid && convert(entry.second);
        if (!valid) throw unfit("the value labels \"" + set.name + "\"");
    }
    bool described = convert(table.fileLabel);
    for (std::string& note : table.notes) described = described && convert(note);
    if (!described) throw unfit("the file's label or notes");
    ConvertTextCells(table, convert, [&](std::size_t r, std::size_t c) {
        return unfit("column \"" + table.columns[c].name + "\", row " + std::to_string(r + 1));
    });
}

}  // namespace varnel
