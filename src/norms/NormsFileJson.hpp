// The JSON side of reading a norms file: parsing (a member given twice is
// refused) and reading single values, every refusal carrying its place as a
// JSON pointer. Used by the norms file reader only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace varnel::norms_file {

// Members keep the file's order, so the first problem found is the first in the file.
using Json = nlohmann::ordered_json;

// Thrown inside the reader; ReadNormsFile adds the file's name.
struct Refusal {
    std::string place;  // a JSON pointer, or "line L, column C" for text that is not JSON
    std::string reason;
};

[[noreturn]] void Refuse(std::string pointer, std::string reason);

// The document, or a Refusal: text longer than `largest` bytes, nested deeper
// than `deepest` objects and lists (both found before parsing, so that no
// text makes the parser hold more than a few times its size), text that is
// not JSON, a number beyond the range of a double, or a member given twice.
Json ParseJson(std::string_view text, std::size_t largest, int deepest);

// JSON pointers of a member and of an element.
std::string Child(const std::string& pointer, std::string_view key);
std::string Child(const std::string& pointer, std::size_t index);

// A value as a message shows it: short, on one line, in ASCII.
std::string Shown(const Json& value);
std::string Quoted(std::string_view text);
std::string LowerAscii(std::string_view text);

// Refuses a member not in `allowed`, naming it and what `what` has instead.
void CheckMembers(const Json& object, const std::string& pointer, std::string_view what,
                  std::initializer_list<std::string_view> allowed);
const Json& Object(const Json& value, const std::string& pointer, std::string_view what);
const Json& Array(const Json& value, const std::string& pointer, std::string_view what);
const Json* Optional(const Json& object, std::string_view key);
const Json& Required(const Json& object, const std::string& pointer, std::string_view key);

// Text without control characters.
std::string Text(const Json& value, const std::string& pointer);
// Text that names something: not empty, no blank at either end.
std::string Name(const Json& value, const std::string& pointer);
// 1 to 32 letters, digits, '-' or '_', beginning with a letter.
std::string Key(const Json& value, const std::string& pointer);
// A whole number within lowest to highest, else refused with `rule` ("a count
// must be a whole number of 0 or more") and the value.
std::int64_t Whole(const Json& value, const std::string& pointer, std::int64_t lowest, std::int64_t highest,
                   std::string_view rule);
double Number(const Json& value, const std::string& pointer, double lowest, double highest,
              std::string_view rule);
bool Boolean(const Json& value, const std::string& pointer);

}  // namespace varnel::norms_file
