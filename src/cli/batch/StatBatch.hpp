// Scoring a data set held whole: a statistical package's file, or a CSV
// file that becomes one. SPSS, Stata and SAS files are read whole because
// their readers need to; a .sav or .dta is written whole because its header
// holds the row count.
#pragma once

#include <functional>
#include <string_view>

#include "cli/batch/StatWriter.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"
#include "cli/work/ParallelWork.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {

// A whole table of text cells at once, the rows spread over work.threads
// threads.
BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work);

// A value as text (a group, a norms build's cell): every kind of missing is
// blank, a number is its digits, and the stored value is what counts. Only a
// group (a gender) whose value says nothing by itself (a code 1 labelled
// "Female") reads as its label; a score never does. groups is the scale for
// the group column, else nullptr.
std::string StatEntryText(const StatTable& table, const StatColumn& column, const StatValue& value,
                          const ScaleDescription* groups);

// A column whose every cell is a plain number (or empty) a number column,
// every other a text column as wide as its longest cell.
// Read from the CSV text as ReadCsvTable reads it, each record straight
// into the table.
StatTable StatTableOfCsv(std::string_view text, char delimiter);

struct StatBatchFormats {
    DataFormat input = DataFormat::Sav;
    DataFormat output = DataFormat::Csv;
    int dtaVersion = DefaultDtaVersion;
    bool compressSav = true;  // a .sav's rows compressed, as SPSS writes them
};

// Scores every row and hands the output in the output format to write.
// Returns what became of the rows.
BatchTally ScoreStatTable(const StatTable& table, const BatchColumns& columns,
                          const StatBatchFormats& formats, const BatchRequest& request,
                          const WorkOptions& work, const std::function<void(std::string_view)>& write);

}  // namespace varnel
