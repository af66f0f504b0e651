// The file formats a batch reads and writes, named by extension.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace varnel {

enum class DataFormat { Csv, Sav, Zsav, Por, Dta, Sas7bdat, Xpt };

// Lower-case names for --input-format and --output-format: csv, sav, ...
const std::map<std::string, DataFormat>& DataFormatKeys();

// By the file's extension, any case; CSV for any other name and for "-".
DataFormat DataFormatOfPath(const std::string& path);

// As messages name it: "SPSS .sav", "Stata .dta" ...
std::string_view DataFormatTitle(DataFormat format);

bool CanWrite(DataFormat format);

}  // namespace varnel
