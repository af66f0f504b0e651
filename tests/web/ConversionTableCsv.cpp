// Prints one conversion table of the browser build's core (double precision)
// as varnel-score prints it with --format csv. Run by Node.js for the browser
// tests: varnel-table-csv SCALE GENDER METHOD LEVEL.
#include <iostream>
#include <string>

#include "scoring/ConversionTable.hpp"
#include "study/ArgumentNames.hpp"
#include "study/TableFormat.hpp"

int main(int argc, char** argv) {
    using namespace varnel;
    if (argc != 5) {
        std::cerr << "usage: varnel-table-csv SCALE GENDER METHOD LEVEL\n";
        return 2;
    }
    const TableRequest request{BuiltInScale(ScaleKeys().at(argv[1])), GenderGroup(GenderKeys().at(argv[2])),
                               MethodKeys().at(argv[3]), static_cast<Real>(std::stoi(argv[4]))};
    std::cout << FormatTableCsv(request, BuildConversionTable(request));
    return 0;
}
