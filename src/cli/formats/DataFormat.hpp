// The file formats a batch reads and writes, told by extension or content.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

enum class DataFormat { Csv, Sav, Zsav, Por, Dta, Sas7bdat, Xpt };

// Lower-case names for --input-format and --output-format: csv, sav, ...
const std::map<std::string, DataFormat>& DataFormatKeys();

// By the file's extension, any case; CSV for any other name and for "-".
DataFormat DataFormatOfPath(const std::string& path);

// By the file's extension, any case: CSV for a name without one and for
// ".txt", nothing for an extension of no format here (".xlsx").
std::optional<DataFormat> DataFormatOfExtension(const std::string& path);

// By the signature a statistical package's file starts with; nothing for
// text, which is read as CSV.
std::optional<DataFormat> DataFormatOfContent(std::string_view start);

// The first bytes of the file, enough for DataFormatOfContent; empty when it
// cannot be read (the reader then says why).
std::string ReadFileStart(const std::string& path);

// As messages name it: "SPSS .sav", "Stata .dta" ...
std::string_view DataFormatTitle(DataFormat format);

bool CanWrite(DataFormat format);

}  // namespace varnel
