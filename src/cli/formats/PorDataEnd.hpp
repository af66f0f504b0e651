// Where an SPSS portable file's data end. Its values are text in lines of
// 80 characters, and a Z where a row would begin ends the data; the rest
// of the file is Z's to fill the last line. A data byte damaged into a Z
// would end the data early, so the values are followed from the
// dictionary on to the first Z that begins a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace varnel {

// The rows before the first end-of-data mark, or why the file goes on past
// it; nothing when the dictionary cannot be followed to the data.
std::optional<std::variant<std::uint64_t, std::string>> PorRowsBeforeEnd(const std::string& path);

}  // namespace varnel
