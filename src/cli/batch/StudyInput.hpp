// Opening a study file and reading it whole, as `batch` and `norms build`
// both do: the format by content, name or option, CSV or a statistical
// package's file, every text as UTF-8.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"

namespace varnel {

// What names a study and how to read it.
struct StudySource {
    std::string input;                    // a file name, or "-" for standard input
    std::optional<DataFormat> format;     // by content, else by extension, when empty
    std::optional<char> delimiter;        // of a CSV input; by its header row when empty
    std::optional<std::string> encoding;  // of text in a file that declares none; by content when empty
    bool quiet = false;                   // no note when the content overrules the name
};

// The study's stream and its size in bytes (0 when unknown).
struct StudyInput {
    std::unique_ptr<std::ifstream> file;
    std::istream* stream = nullptr;
    std::size_t bytes = 0;
};

// "standard input" for "-", else the name.
std::string StudyName(const std::string& input);

// "NAME: what" with the study named as StudyName does.
std::string Located(const std::string& input, const std::string& what);

// Throws FileError ("cannot read NAME: reason").
StudyInput OpenStudy(const std::string& input, std::istream& standardInput);

// The format as asked, else by the first bytes where they tell, else by the
// extension; a note on err (unless quiet) when the content overrules the name.
DataFormat StudyFormatOf(const StudySource& source, std::ostream& err);

// The whole table, its texts in UTF-8. Throws BatchInputError, CsvError or
// another std::runtime_error naming what is wrong (without the file's name).
StatTable ReadStudyTable(const StudySource& source, DataFormat format, const StudyInput& input);

}  // namespace varnel
