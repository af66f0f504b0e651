#include "cli/formats/DataFormat.hpp"

#include <filesystem>

#include "cli/text/AsciiText.hpp"

namespace varnel {

const std::map<std::string, DataFormat>& DataFormatKeys() {
    static const std::map<std::string, DataFormat> Keys = {
        {"csv", DataFormat::Csv}, {"sav", DataFormat::Sav}, {"zsav", DataFormat::Zsav},
        {"por", DataFormat::Por}, {"dta", DataFormat::Dta}, {"sas7bdat", DataFormat::Sas7bdat},
        {"xpt", DataFormat::Xpt}};
    return Keys;
}

DataFormat DataFormatOfPath(const std::string& path) {
    const std::string extension = ToLowerAscii(std::filesystem::path(path).extension().string());
    const auto found = DataFormatKeys().find(extension.empty() ? extension : extension.substr(1));
    return found == DataFormatKeys().end() ? DataFormat::Csv : found->second;
}

std::string_view DataFormatTitle(DataFormat format) {
    switch (format) {
        case DataFormat::Csv:
            return "CSV";
        case DataFormat::Sav:
            return "SPSS .sav";
        case DataFormat::Zsav:
            return "SPSS .zsav";
        case DataFormat::Por:
            return "SPSS .por";
        case DataFormat::Dta:
            return "Stata .dta";
        case DataFormat::Sas7bdat:
            return "SAS .sas7bdat";
        case DataFormat::Xpt:
            return "SAS transport .xpt";
    }
    return "CSV";
}

bool CanWrite(DataFormat format) {
    return format == DataFormat::Csv || format == DataFormat::Sav || format == DataFormat::Dta;
}

}  // namespace varnel
