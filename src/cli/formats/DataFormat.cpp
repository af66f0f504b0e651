/*
 * Tells a file's data format from its name or from its first bytes, and names the format for
 * messages. The name route looks the extension up in one table of lower-case keys. The content
 * route takes bytes such as ReadFileStart returns and compares them with signatures, giving
 * nothing where none fits.
 */
#include "cli/formats/DataFormat.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "study/AsciiText.hpp"

namespace varnel {

using namespace std::string_view_literals;

const std::map<std::string, DataFormat>& DataFormatKeys() {
    static const std::map<std::string, DataFormat> Keys = {
        {"csv", DataFormat::Csv}, {"sav", DataFormat::Sav}, {"zsav", DataFormat::Zsav},
        {"por", DataFormat::Por}, {"dta", DataFormat::Dta}, {"sas7bdat", DataFormat::Sas7bdat},
        {"xpt", DataFormat::Xpt}};
    return Keys;
}

DataFormat DataFormatOfPath(const std::string& path) {
    return DataFormatOfExtension(path).value_or(DataFormat::Csv);
}

std::optional<DataFormat> DataFormatOfExtension(const std::string& path) {
    const std::string extension = ToLowerAscii(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".txt") {
        return DataFormat::Csv;
    }
    // The dot is dropped for the lookup: "Survey.SAV" becomes ".sav" and is looked up as "sav".
    const auto found = DataFormatKeys().find(extension.substr(1));
    if (found == DataFormatKeys().end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<DataFormat> DataFormatOfContent(std::string_view start) {
    if (start.starts_with("$FL2")) return DataFormat::Sav;
    if (start.starts_with("$FL3")) return DataFormat::Zsav;
    if (start.starts_with("<stata_dta>")) return DataFormat::Dta;
    // Stata 104 to 115: the version, the byte order (1 or 2), the file type
    // 1 and an unused zero byte.
    constexpr std::string_view OldStataVersions = "\x68\x69\x6c\x6e\x6f\x71\x72\x73";
    // The size is tested first because the four bytes are then indexed directly.
    if (start.size() >= 4 && OldStataVersions.find(start[0]) != std::string_view::npos &&
        (start[1] == 1 || start[1] == 2) && start[2] == 1 && start[3] == 0) {
        return DataFormat::Dta;
    }
    if (start.starts_with("HEADER RECORD*******LIB")) return DataFormat::Xpt;
    // The sv suffix keeps the zero bytes. Built from a plain literal, the view would end at the
    // first zero and be empty, and every start would match.
    constexpr std::string_view SasMagic =
        "\0\0\0\0\0\0\0\0\0\0\0\0\xc2\xea\x81\x60\xb3\x14\x11\xcf\xbd\x92\x08\x00\x09\xc7\x31\x8c\x18\x1f\x10\x11"sv;
    if (start.starts_with(SasMagic)) return DataFormat::Sas7bdat;
    // A portable file: a 200-byte splash and a 256-byte character table
    // (in lines of 80 characters), then its signature.
    constexpr std::size_t PortableSignatureFrom = 400;
    // Those 456 characters fill five lines and part of a sixth, so the signature stands at byte
    // 461 with LF and 466 with CR LF. Searching from 400 also allows for lines whose trailing
    // spaces were cut.
    if (start.size() > PortableSignatureFrom &&
        start.substr(PortableSignatureFrom).find("SPSSPORT") != std::string_view::npos) {
        return DataFormat::Por;
    }
    return std::nullopt;
}

std::string ReadFileStart(const std::string& path) {
    // A pipe or a device gives its bytes once: only a file is looked at twice.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return {};
    }
    // Must reach past the portable signature, the furthest one DataFormatOfContent looks for.
    constexpr std::size_t StartBytes = 1024;
    std::ifstream in(path, std::ios::binary);
    std::string start(StartBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the buffer fails the read but still leaves its bytes, and gcount() tells
    // how many; it is 0 when the file did not open.
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return start;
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
    // Reached only by a value that is none of the enumerators.
    return "CSV";
}

bool CanWrite(DataFormat format) {
    return format == DataFormat::Csv || format == DataFormat::Sav || format == DataFormat::Dta;
}

}  // namespace varnel
