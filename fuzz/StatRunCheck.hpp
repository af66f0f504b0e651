// One run of `varnel-score batch` on a statistical file of arbitrary bytes,
// and what must hold of it whatever the bytes: the tool ends with exit code
// 0 or 1 and an output of one row per row read, or with exit code 2, a
// message and no output; never a crash (a crash of the library reading the
// file is that file's refusal) and never exit code 3.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// The first byte picks the input format (its value % 6: sav, zsav, por, dta,
// sas7bdat, xpt), the output (/ 6 % 3: csv, sav, dta) and the scale (/ 18 %
// 5); the rest is the file. Runs inside folder, which must hold nothing
// else. Returns what went wrong, or nothing.
std::optional<std::string> CheckStatRun(std::string_view input, const std::string& folder);

}  // namespace varnel
