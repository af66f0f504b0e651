// varnel-score: the command-line companion of the worksheet.
#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>

#include "cli/app/CliApp.hpp"
#include "cli/files/DescriptorInput.hpp"

namespace {

constexpr int MallocArenas = 2;

// The report prints the decimal separator of the user's locale. The locale's
// numeric conventions are read once and then set back to "C": the number
// formatting below relies on printf's plain point, and a separator of more
// than one byte cannot stand in the report's columns, so it falls back to a
// point.
char LocaleDecimalSeparator() {
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    const char separator = point != nullptr && std::strlen(point) == 1 ? *point : '.';
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with its reason,
    // and the run ends as after any failed write, with a message and without
    // its temporary file, instead of being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    // glibc reserves 64 MiB of address space for each thread's own heap;
    // with a few shared ones a run fits an address space limit (ulimit -v)
    // whatever the thread count, and the rows' small allocations barely
    // contend.
    mallopt(M_ARENA_MAX, MallocArenas);
    varnel::DescriptorInput standardInputBuffer(STDIN_FILENO);
    std::istream standardInput(&standardInputBuffer);
    const varnel::CliContext context{
        standardInput, std::cout, std::cerr, LocaleDecimalSeparator(), ::isatty(STDERR_FILENO) == 1, 0};
    return varnel::RunCli(argc, argv, context);
}
