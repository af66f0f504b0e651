// The command line of varnel-score: arguments, commands and exit codes.
#pragma once

#include <istream>
#include <ostream>

namespace varnel {

struct CliContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    char decimalSeparator = '.';  // of the report and the text table
    bool progress = false;        // draw a progress bar on err for long runs
    unsigned threads = 0;         // 0: one per hardware thread
};

// Exit codes: 0 done; 1 a batch in which some row got an error message;
// 2 bad entries, an unusable input file, output that cannot be written (an
// output file, or out refusing), or bad arguments; 3 an unexpected failure
// inside the tool (its message on err).
int RunCli(int argc, const char* const* argv, const CliContext& context);

}  // namespace varnel
