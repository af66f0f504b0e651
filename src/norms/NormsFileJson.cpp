/*
 * Turns the text of a norms file into an ordered JSON document and reads single values from it,
 * checking type and range. ParseJson first measures the raw text for size and depth, then parses
 * it with a callback that follows the path through the document. The value readers take a value
 * together with its JSON pointer, which the caller extends with Child on the way down. A broken
 * rule throws a Refusal at once, so a check that returns has been met.
 */
#include "norms/NormsFileJson.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace varnel::norms_file {
namespace {

std::string Joined(std::initializer_list<std::string_view> names) {
    std::string joined;
    for (const std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
    return joined;
}

// `at` must be below the text's size. The C2 test relies on valid UTF-8, where the byte after C2
// is 80 to BF: C2 85 is a control character, C2 A0 (a no-break space) is not.
bool IsControl(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    return c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

// JSON leaves a repeated member to the reader (the last one would win
// silently); the parser's callback refuses it, keeping the path to say where.
class RepeatedMemberCheck {
public:
    // Keeps m_levels equal to the objects and lists open at this moment. It returns true
    // throughout, which keeps each value in the document; a repeated member leaves by exception
    // instead.
    bool operator()(int /*depth*/, Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                m_levels.push_back({event == Json::parse_event_t::array_start, 0, {}, {}});
                break;
            case Json::parse_event_t::key: {
                Level& level = m_levels.back();
                level.key = parsed.get<std::string>();
                // The key is stored before this test so that the pointer ends in the repeated
                // member: {"a": [{"b": 1, "b": 2}]} is refused at /a/0/b.
                if (!level.keys.insert(level.key).second) Refuse(pointer(), "this member appears twice");
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                m_levels.pop_back();
                // The closed object or list is itself an element of the level around it, so it is
                // counted after the pop: in [[1], 2] the outer count becomes 1 when [1] closes.
                elementRead();
                break;
            case Json::parse_event_t::value:
                elementRead();
                break;
        }
        return true;
    }

    // The member or element being read: where the parser stopped.
    std::string pointer() const {
        // In {"a": [5, 1e400]} the levels are an object at key a and a list with one element read,
        // which gives /a/1. With no level open the path stays empty, the pointer of the whole
        // document.
        std::string path;
        for (const Level& level : m_levels)
            path = level.array ? Child(path, level.elements) : Child(path, level.key);
        return path;
    }

private:
    // An object uses `key` and `keys`, a list uses `elements`. The set belongs to one object, so
    // another object may use the same member names.
    struct Level {
        bool array;
        std::size_t elements;  // read so far: the index of the one being read
        std::string key;       // the member being read
        std::set<std::string> keys;
    };

    void elementRead() {
        if (!m_levels.empty() && m_levels.back().array) ++m_levels.back().elements;
    }

    std::vector<Level> m_levels;
};

// Where the parser stopped and why, from its message, which reads
// "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ...".
Refusal NotJson(const nlohmann::json::parse_error& error, std::string_view text) {
    // The parser quotes what it last read, which may end inside a broken UTF-8 sequence.
    std::string message = error.what();
    std::replace_if(
        message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '?');
    const auto at = message.find("line ");
    const auto reasonAt = message.find(": ", at == std::string::npos ? 0 : at);
    if (at != std::string::npos && reasonAt != std::string::npos) {
        return {message.substr(at, reasonAt - at), "not JSON: " + message.substr(reasonAt + 2)};
    }
    const auto before = text.substr(0, std::min<std::size_t>(error.byte, text.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto lineStart = before.rfind('\n');
    const auto column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return {"line " + std::to_string(line) + ", column " + std::to_string(column), "not JSON: " + message};
}

std::string LineAndColumn(std::string_view text, std::size_t at) {
    const auto before = text.substr(0, std::min(at, text.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto lineStart = before.rfind('\n');
    const auto column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The first object or list opened deeper than `deepest`, found without
// parsing: the parser would hold every level of "[[[[...".
void CheckNesting(std::string_view text, int deepest) {
    // A stray closing bracket can take this below zero and let later openings through, but the
    // parser stops at that bracket and does not reach them.
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and brackets
                // after it still count as text.
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) {
                throw Refusal{LineAndColumn(text, at), "objects and lists nested deeper than the " +
                                                           std::to_string(deepest) +
                                                           " levels of a norms file"};
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
}

// The parser's "number overflow parsing '1e400'" as the number, shortened.
std::string OverflowingNumber(const std::string& message) {
    // Without a pair of quotes the result is empty and the caller's sentence still reads well;
    // otherwise the result brings its own leading blank.
    const auto open = message.find('\'');
    const auto close = message.rfind('\'');
    if (open == std::string::npos || close <= open) return "";
    std::string number = message.substr(open + 1, close - open - 1);
    constexpr std::size_t Longest = 40;
    if (number.size() > Longest) number = number.substr(0, Longest) + "...";
    return " " + number;
}

}  // namespace

[[noreturn]] void Refuse(std::string pointer, std::string reason) {
    throw Refusal{std::move(pointer), std::move(reason)};
}

Json ParseJson(std::string_view text, std::size_t largest, int deepest) {
    if (text.size() > largest) {
        Refuse("", "a norms file is at most " + std::to_string(largest >> 20) + " MiB; this one is larger");
    }
    CheckNesting(text, deepest);
    // Declared outside the try block and captured by reference, because the out_of_range handler
    // asks this same object where parsing stopped; a copy held by the parser would leave its path
    // empty.
    RepeatedMemberCheck repeated;
    try {
        // A Refusal thrown by the callback is not one of the library's exceptions, so it passes
        // both handlers below unchanged.
        return Json::parse(text.begin(), text.end(),
                           [&repeated](int depth, Json::parse_event_t event, Json& parsed) {
                               return repeated(depth, event, parsed);
                           });
    } catch (const nlohmann::json::parse_error& error) {
        throw NotJson(error, text);
    } catch (const nlohmann::json::out_of_range& error) {
        // A number too large for a double (1e400, 400 digits): the parser
        // stops at it, with the callback's path at its place.
        Refuse(repeated.pointer(),
               "the number" + OverflowingNumber(error.what()) + " is beyond the range of numbers read");
    }
}

// Escapes a key as JSON pointers require, one character at a time so that the ~ of an escape is
// not escaped again: a/b~c becomes /a~1b~0c.
std::string Child(const std::string& pointer, std::string_view key) {
    std::string child = pointer + "/";
    for (const char c : key) {
        if (c == '~') {
            child += "~0";
        } else if (c == '/') {
            child += "~1";
        } else {
            child += c;
        }
    }
    return child;
}

std::string Child(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string Shown(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    std::string text = value.dump(-1, ' ', true);
    constexpr std::size_t Longest = 40;
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    return text;
}

// Goes through a JSON string to get the same quotes, escapes and cut as other values. The text
// must be valid UTF-8, since the dump throws otherwise; keys of a parsed document are.
std::string Quoted(std::string_view text) {
    return Shown(Json(std::string(text)));
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Compares names with exact case and stops at the first unknown one; an absent member is left to
// Required.
void CheckMembers(const Json& object, const std::string& pointer, std::string_view what,
                  std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Refuse(Child(pointer, key),
                   "unknown member " + Quoted(key) + "; " + std::string(what) + " has " + Joined(allowed));
        }
    }
}

const Json& Object(const Json& value, const std::string& pointer, std::string_view what) {
    if (!value.is_object()) Refuse(pointer, std::string(what) + " is an object, not " + Shown(value));
    return value;
}

const Json& Array(const Json& value, const std::string& pointer, std::string_view what) {
    if (!value.is_array()) Refuse(pointer, std::string(what) + " is a list, not " + Shown(value));
    return value;
}

// A null pointer means the member is absent. A member written as null is present and comes back as
// a JSON null, which the typed readers then refuse.
const Json* Optional(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json& Required(const Json& object, const std::string& pointer, std::string_view key) {
    const Json* value = Optional(object, key);
    if (value == nullptr) Refuse(Child(pointer, key), "missing");
    return *value;
}

std::string Text(const Json& value, const std::string& pointer) {
    if (!value.is_string()) Refuse(pointer, "must be text, not " + Shown(value));
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsControl(text, at))
            Refuse(pointer, "a text may not hold control characters (tabs, line breaks, ...)");
    }
    return text;
}

std::string Name(const Json& value, const std::string& pointer) {
    std::string text = Text(value, pointer);
    // The empty test comes first because front() and back() need at least one character.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
        Refuse(pointer, "must be a name without blanks at either end, not " + Shown(value));
    }
    return text;
}

std::string Key(const Json& value, const std::string& pointer) {
    const std::string text = Text(value, pointer);
    const auto keyCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    };
    constexpr std::size_t Longest = 32;
    const bool letterFirst =
        !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
    if (!letterFirst || text.size() > Longest || !std::all_of(text.begin(), text.end(), keyCharacter)) {
        Refuse(pointer,
               "a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter, not " + Shown(value));
    }
    return text;
}

// Whole numbers may be written 3 or 3.0 (some tools write every number with a
// decimal point); 3.5 is refused. `rule` says what is wanted.
std::int64_t Whole(const Json& value, const std::string& pointer, std::int64_t lowest, std::int64_t highest,
                   std::string_view rule) {
    const auto refuse = [&] { Refuse(pointer, std::string(rule) + ", not " + Shown(value)); };
    if (value.is_number_integer()) {
        // Unsigned values above the signed range are out of any range here.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
            refuse();
        // The unsigned test above keeps this conversion exact, provided `highest` is 0 or more; a
        // negative one would become a huge unsigned limit there.
        const auto whole = value.get<std::int64_t>();
        if (whole < lowest || whole > highest) refuse();
        return whole;
    }
    if (value.is_number_float()) {
        // The upper test keeps the conversion defined where `highest` is the largest int64.
        const double number = value.get<double>();
        // For a range of 0 to 1000, 1e3 passes as 1000, 2.5 fails the floor test and 1001.0 fails
        // the upper one.
        if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(lowest) ||
            number >= static_cast<double>(highest) + 1.0) {
            refuse();
        }
        return static_cast<std::int64_t>(number);
    }
    refuse();
    return 0;  // not reached: refuse() throws
}

double Number(const Json& value, const std::string& pointer, double lowest, double highest,
              std::string_view rule) {
    // The type is tested first, since get<double> throws on a value such as text. Both bounds are
    // themselves accepted.
    if (!value.is_number() || value.get<double>() < lowest || value.get<double>() > highest) {
        Refuse(pointer, std::string(rule) + ", not " + Shown(value));
    }
    return value.get<double>();
}

bool Boolean(const Json& value, const std::string& pointer) {
    if (!value.is_boolean()) Refuse(pointer, "must be true or false, not " + Shown(value));
    return value.get<bool>();
}
}  // namespace varnel::norms_file
