// Prints one conversion table of the browser build's core (double precision)
// as varnel-score prints it with --format csv. Run by Node.js for the browser
// tests: varnel-table-csv SCALE GENDER METHOD LEVEL, or, for a norms file's
// scale, varnel-table-csv --norms FILE GROUP METHOD LEVEL.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "norms/NormsFile.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/ArgumentNames.hpp"
#include "study/TableFormat.hpp"

namespace {

using namespace varnel;

constexpr std::string_view Usage =
    "usage: varnel-table-csv SCALE GENDER METHOD LEVEL\n"
    "       varnel-table-csv --norms FILE GROUP METHOD LEVEL\n";

// The request for a norms file's scale and the group named; the file's and
// the group's faults on standard error.
std::optional<TableRequest> NormsFileRequest(const std::string& path, const std::string& groupName) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "cannot read " << path << '\n';
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    SharedScale scale;
    try {
        scale = std::make_shared<const ScaleDescription>(ReadNormsFile(text, path));
    } catch (const NormsFileError& error) {
        std::cerr << error.what() << '\n';
        return std::nullopt;
    }
    const std::optional<std::size_t> group = scale->groupNamed(groupName);
    if (!group) {
        std::cerr << "no group " << groupName << " in " << path << '\n';
        return std::nullopt;
    }
    return TableRequest{scale, *group};
}

}  // namespace

int main(int argc, char** argv) {
    const bool normsFile = argc == 6 && std::string_view(argv[1]) == "--norms";
    if (argc != 5 && !normsFile) {
        std::cerr << Usage;
        return 2;
    }
    char** const choices = argv + (normsFile ? 3 : 2);  // group or gender, method, level
    std::optional<TableRequest> request;
    if (normsFile) {
        request = NormsFileRequest(argv[2], choices[0]);
        if (!request) return 2;
    } else {
        request =
            TableRequest{BuiltInScale(ScaleKeys().at(argv[1])), GenderGroup(GenderKeys().at(choices[0]))};
    }
    request->method = MethodKeys().at(choices[1]);
    request->intervalLevel = static_cast<Real>(std::stoi(choices[2]));
    std::cout << FormatTableCsv(*request, BuildConversionTable(*request));
    return 0;
}
