// Writing a scored data set as an SPSS .sav or Stata .dta file with
// ReadStat: every input column with its attributes and value labels, then
// the result columns, each with a label that says what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/files/FileError.hpp"
#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {

// ReadStat refuses the data (a name or a value the format cannot hold); the
// message does not name the output, which the caller adds.
class StatWriteError : public FileError {
public:
    using FileError::FileError;
};

// What the output keeps of a scored row: every row is held until the file
// is written, so only this.
struct ScoredRow {
    std::string error;  // empty when every entered field was scored
    std::array<std::int32_t, SlotCount> rawScores{};
    // Per slot, its output cells (owned by the scorer); nullptr where the
    // slot was not scored.
    std::array<const IntervalCells*, SlotCount> cells{};
};

ScoredRow KeptOf(const BatchRow& row);
ScoredRow KeptOf(const PlainRow& row);

// The Stata versions ReadStat writes, and the one written unless told.
constexpr std::array<int, 4> DtaVersions = {114, 117, 118, 119};
constexpr int DefaultDtaVersion = 118;

// What a .sav or .dta output cannot keep of the input, one warning each: a
// text column's value labels and user-missing values in Stata, which has
// neither for text, and a file label longer than the format holds.
std::vector<std::string> StatWriteWarnings(DataFormat format, const StatTable& input);

// Hands the file's bytes to write, a MiB at a time; a .dta as dtaVersion,
// its text as Windows-1252 before 118; a .sav compressed unless told.
// Throws StatWriteError when the data do not fit the format (naming the
// column and the row) or ReadStat refuses them, and what write throws when
// it fails.
void WriteStatFile(DataFormat format, const StatTable& input, DataFormat inputFormat,
                   const std::vector<ScoredRow>& rows, const BatchRequest& request,
                   const std::function<void(std::string_view)>& write, int dtaVersion = DefaultDtaVersion,
                   bool compressSav = true);

}  // namespace varnel
