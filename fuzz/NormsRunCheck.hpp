// A norms file of arbitrary bytes through the reader and the writer, and
// what must hold of it whatever the bytes: the reader refuses it with one
// line naming the file, or reads a scale that the writer writes as a file
// the reader takes back, which the writer writes once more byte for byte;
// then varnel-score's report and table print that file's scale or refuse an
// argument. Never a crash, never another exception, never exit 3.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// Returns what went wrong, or nothing. The file written goes into `folder`
// for the report and the table; an empty folder checks the round trip only.
std::optional<std::string> CheckNormsRoundTrip(std::string_view input, const std::string& folder);

}  // namespace varnel
