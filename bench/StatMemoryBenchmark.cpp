// Peak memory and time of `varnel-score batch` turning a large SPSS file
// into a scored one, beside R haven reading and writing the same file where
// R and haven are installed. Each run is a child process measured as
// /usr/bin/time measures it (its peak resident set from wait4).
//
// Usage: varnel_stat_memory VARNEL_SCORE [ROWS COLUMNS]...
// Without a size: 500,000 rows by 28 columns, then 20,000 rows by 2,000.
// varnel_stat_memory --write FILE ROWS COLUMNS only writes the study, to be
// measured by other means (/usr/bin/time -v, strace -c).
#include <readstat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Matches readstat's data-writer callback: context is the pointer given to
// readstat_begin_writing_sav, here the open FILE, and the result is the number of bytes written.
ssize_t AppendToFile(const void* data, size_t length, void* context) {
    return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
}

// A DASS-21 study as SPSS writes it (compressed): an id, a labelled gender,
// a site and a note as text, the three scores with a user-missing code 99
// and now and then a blank, then item columns up to `columns`.
void WriteStudy(const fs::path& path, long rows, int columns) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, AppendToFile);
    // Compression, labels and variables must all be set up before writing begins, because the .sav
    // header describes them ahead of the first row.
    readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
    readstat_label_set_t* genders = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "genders");
    readstat_label_double_value(genders, 1, "Female");
    readstat_label_double_value(genders, 2, "Male");
    readstat_variable_t* id = readstat_add_variable(writer, "id", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* gender = readstat_add_variable(writer, "gender", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label_set(gender, genders);
    // The widths are in bytes and cover the longest text inserted below: "Clinic 6" takes 8 of 12,
    // "follow-up in spring" 19 of 40.
    readstat_variable_t* site = readstat_add_variable(writer, "site", READSTAT_TYPE_STRING, 12);
    readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_STRING, 40);
    std::array<readstat_variable_t*, 3> scores{};
    const std::array<const char*, 3> names = {"depression", "anxiety", "stress"};
    for (std::size_t i = 0; i < scores.size(); ++i) {
        scores[i] = readstat_add_variable(writer, names[i], READSTAT_TYPE_DOUBLE, 0);
        // Declares 99 as user-missing. The value is still stored as an ordinary number, so the row
        // loop inserts it like any score.
        readstat_variable_add_missing_double_value(scores[i], 99);
    }
    std::vector<readstat_variable_t*> items;
    // Seven variables exist already: four fixed ones and three scores. With 28 columns, i runs
    // from 7 to 27 and adds 21 items, q1 to q21; a count below 7 still gives seven columns.
    for (int i = static_cast<int>(scores.size()) + 4; i < columns; ++i) {
        std::string name = std::to_string(items.size() + 1);
        name.insert(0, 1, 'q');
        items.push_back(readstat_add_variable(writer, name.c_str(), READSTAT_TYPE_DOUBLE, 0));
    }
    // The row count goes into the header, so the loop below must write exactly this many rows.
    readstat_begin_writing_sav(writer, file, rows);
    // The fixed seed makes repeated runs with the same standard library write the same study for a
    // given size.
    std::mt19937 random(1771);
    // Counts failures before a success at 0.2, so the mean is 4 and low scores are the most
    // frequent. The tail has no bound, hence the cap at 21 where it is drawn.
    std::geometric_distribution<int> score(0.2);
    std::uniform_int_distribution<int> kind(0, 199);
    std::uniform_int_distribution<int> answer(0, 3);
    for (long r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, id, static_cast<double>(r + 1));
        readstat_insert_double_value(writer, gender, static_cast<double>(1 + r % 2));
        readstat_insert_string_value(writer, site, ("Clinic " + std::to_string(r % 7)).c_str());
        readstat_insert_string_value(writer, note, r % 5 == 0 ? "follow-up in spring" : "");
        for (readstat_variable_t* variable : scores) {
            // One draw in 0 to 199 decides each score: 0 leaves it blank, 1 stores the code 99,
            // and the other 198 values store a real score. About 1% of scores are therefore
            // missing.
            const int k = kind(random);
            if (k == 0) {
                readstat_insert_missing_value(writer, variable);
            } else {
                readstat_insert_double_value(writer, variable, k == 1 ? 99 : std::min(score(random), 21));
            }
        }
        for (readstat_variable_t* item : items) {
            readstat_insert_double_value(writer, item, answer(random));
        }
        readstat_end_row(writer);
    }
    // Ending the file may still write through the callback, so the FILE has to stay open until the
    // writer is finished and freed.
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    std::fclose(file);
}

// The defaults stand for a failed run: Run returns an empty Measured, and Report checks ran before
// it uses the figures.
struct Measured {
    bool ran = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Starts the command directly, without a shell, so paths need no shell quoting; execvp looks a
// bare name up in PATH. A failed fork or wait, death by a signal or an exit status above 1 gives
// ran = false. That includes the 127 the child returns when execvp fails.
Measured Run(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // The child leaves only through execvp or _exit, so report lines still buffered in stdio are
    // not flushed a second time by the child.
    if (child == 0) {
        std::vector<char*> argv;
        // The pointers refer to the child's own copy of command, which lives until execvp replaces
        // the process. The list must end in a null pointer.
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all children so far, and a small run after a big one would show the wrong
    // figure.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // varnel-score exits 1 when some row holds an error, as the study's do.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return {};
    // Linux counts ru_maxrss in KiB, so 524288 becomes 512 MiB.
    return {true, took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double MiB(const fs::path& path) {
    // With an error code, file_size does not throw for a file that is absent; the size then shows
    // as 0.
    std::error_code none;
    const auto bytes = fs::file_size(path, none);
    return none ? 0 : static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void Report(const std::string& what, const Measured& measured, const fs::path& output) {
    if (!measured.ran) {
        std::printf("  %-34s did not run\n", what.c_str());
        return;
    }
    // The output's size is read here, after the run: callers pass Run's result as an argument, so
    // the child has ended before Report starts.
    std::printf("  %-34s %8.2f s %9.1f MiB peak %9.1f MiB out\n", what.c_str(), measured.seconds,
                measured.peakMiB, MiB(output));
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the usage check, which would refuse its five arguments as an odd count.
    if (argc == 5 && std::string(argv[1]) == "--write") {
        WriteStudy(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    // The program name, the tool and whole pairs of sizes make an even count: 2 with no size, 4
    // with one, 6 with two.
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: varnel_stat_memory VARNEL_SCORE [ROWS COLUMNS]...\n";
        return 2;
    }
    const std::string tool = argv[1];
    std::vector<std::pair<long, int>> sizes;
    for (int i = 2; i + 1 < argc; i += 2) sizes.emplace_back(std::atol(argv[i]), std::atoi(argv[i + 1]));
    if (sizes.empty()) sizes = {{500000, 28}, {20000, 2000}};
    // The process id keeps benchmarks running at the same time out of each other's files.
    const fs::path work = fs::temp_directory_path() / ("varnel-stat-memory-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const bool haven = Run({"Rscript", "-e", "suppressMessages(library(haven))"}).ran;
    for (const auto& [rows, columns] : sizes) {
        const fs::path input = work / "study.sav";
        // Each size overwrites the same study.sav, and all the commands below read that one file.
        WriteStudy(input, rows, columns);
        std::printf("%ld rows x %d columns, %.1f MiB compressed .sav:\n", rows, columns, MiB(input));
        const fs::path scored = work / "scored.sav";
        Report("varnel-score batch .sav to .sav",
               Run({tool, "batch", input.string(), "--scale", "dass21", "-q", "-o", scored.string()}),
               scored);
        const fs::path plain = work / "plain.sav";
        Report("  the same, --uncompressed",
               Run({tool, "batch", input.string(), "--scale", "dass21", "-q", "--uncompressed", "-o",
                    plain.string()}),
               plain);
        const fs::path csv = work / "scored.csv";
        Report("varnel-score batch .sav to .csv",
               Run({tool, "batch", input.string(), "--scale", "dass21", "-q", "-o", csv.string()}), csv);
        if (haven) {
            const fs::path copy = work / "haven.sav";
            Report("haven read_sav + write_sav",
                   Run({"Rscript", "-e",
                        "d <- haven::read_sav('" + input.string() + "'); haven::write_sav(d, '" +
                            copy.string() + "')"}),
                   copy);
        }
        // Clears this size's outputs before the next study is written. The study and haven's copy
        // stay until they are overwritten or the whole folder goes at the end.
        fs::remove(scored);
        fs::remove(plain);
        fs::remove(csv);
    }
    fs::remove_all(work);
    return 0;
}
