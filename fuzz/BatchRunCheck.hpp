// One run of `varnel-score batch` on arbitrary bytes, and what must hold of
// it whatever the bytes: the tool ends with a documented exit code, a file it
// refuses leaves no output behind, and a file it takes gives one output row
// per input row with the input's cells carried through unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// The first byte picks the scale, method and level (see BatchRunSettings);
// the rest is the CSV file. Runs `varnel-score batch IN -o OUT` in-process
// inside folder, which must hold nothing else. Returns what went wrong, or
// nothing.
std::optional<std::string> CheckBatchRun(std::string_view input, const std::string& folder);

}  // namespace varnel
