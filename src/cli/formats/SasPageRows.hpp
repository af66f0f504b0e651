// The rows a SAS data file (.sas7bdat) holds, counted from its pages, not
// from the count its header states: the library stops at that count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace varnel {

// The rows the file's pages hold, or why they cannot be counted; nothing
// when the file gives no row size to count by.
std::optional<std::variant<std::uint64_t, std::string>> SasPageRows(const std::string& path);

}  // namespace varnel
