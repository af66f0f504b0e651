// varnel-score: the command-line companion of the worksheet.
#include <unistd.h>

#include <clocale>
#include <iostream>

#include "cli/CliApp.hpp"

int main(int argc, char** argv) {
    // The report prints the decimal separator of the user's locale.
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    const varnel::CliContext context{std::cin, std::cout, std::cerr, point != nullptr && *point != '\0' ? *point : '.',
                                     ::isatty(STDERR_FILENO) == 1, 0};
    return varnel::RunCli(argc, argv, context);
}
