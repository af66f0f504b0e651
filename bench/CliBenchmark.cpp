// varnel-score at full size: every conversion table, and large batches.
#include <benchmark/benchmark.h>
#include <readstat.h>
#include <sys/resource.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "cli/commands/BatchCommand.hpp"
#include "cli/commands/NormsCommand.hpp"
#include "cli/work/ParallelWork.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {
namespace {

// Every table of every scale (the HADS for both genders) with every method at
// both levels: 36 tables. The argument is the thread count (0: one per
// hardware thread, as the tool runs).
void AllConversionTables(benchmark::State& state) {
    const WorkOptions work{static_cast<unsigned>(state.range(0)), nullptr};
    // Only the HADS appears twice, so six pairs times three methods times two levels make the 36
    // tables. A pair, method or level added here changes what the timing stands for, and results
    // before and after no longer compare.
    const std::pair<ScaleKind, PatientGender> norms[] = {
        {ScaleKind::DassFull, PatientGender::Female}, {ScaleKind::Dass21, PatientGender::Female},
        {ScaleKind::Hads, PatientGender::Female},     {ScaleKind::Hads, PatientGender::Male},
        {ScaleKind::Panas, PatientGender::Female},    {ScaleKind::Sad, PatientGender::Female},
    };
    for (auto _ : state) {
        // The row total has no other use than to give DoNotOptimize a value that depends on each
        // table, so the compiler cannot drop the building of any of them.
        std::size_t rows = 0;
        for (const auto& [scale, gender] : norms) {
            for (const IntervalMethod method :
                 {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
                for (const Real level : {95.0L, 90.0L}) {
                    rows += BuildConversionTable({BuiltInScale(scale), GenderGroup(gender), method, level},
                                                 ParallelRunner(work, ""))
                                .size();
                }
            }
        }
        benchmark::DoNotOptimize(rows);
    }
}
// Real time is needed because the default CPU time covers the main thread alone, which would leave
// out work done on other threads when the argument is 0.
BENCHMARK(AllConversionTables)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A DASS-21 study of plausible entries: a blank now and then, a few
// missing-value codes and bad entries among them.
std::string DassStudyCsv(std::size_t rows) {
    // The fixed seed gives the same study on each run of one build, so timings compare. The
    // engine's sequence is set by the standard but the distributions' are not, so another standard
    // library may produce other rows.
    std::mt19937 random(1771);
    // With 0.2 the mean is 0.8 / 0.2 = 4, so low scores dominate. About 0.7% of draws (0.8 to the
    // power 22) exceed 21 and are cut to 21 below.
    std::geometric_distribution<int> score(0.2);
    std::uniform_int_distribution<int> kind(0, 199);
    // An entry is picked when the draw from 0 to 199 is below the size of this list, so each has a
    // chance of 1 in 200 and 3% of the fields are odd. A longer list raises that share. "22" is
    // one above the highest raw score, 21.
    const std::array<std::string_view, 6> odd = {"", ".", "NA", "1x", "22", "4.5"};
    std::string csv = "id,site,depression,anxiety,stress\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
        // The first row starts 1,"Clinic 0" and the eighth has "Clinic 0" again. The quoted site
        // must not hold a comma or a line break: BatchDass21LeastCost splits at each comma without
        // looking at quotes.
        csv += std::to_string(r + 1) + ",\"Clinic " + std::to_string(r % 7) + "\"";
        for (int field = 0; field < 3; ++field) {
            csv += ',';
            const int k = kind(random);
            if (k < static_cast<int>(odd.size())) {
                csv += odd[static_cast<std::size_t>(k)];
            } else {
                csv += std::to_string(std::min(score(random), 21));
            }
        }
        // BatchDass21LeastCost cuts one byte before each line feed without a look at it, so the
        // carriage return must stay here and in the header.
        csv += "\r\n";
    }
    return csv;
}

// Counts what it is given and keeps none of it.
class DiscardingBuffer : public std::streambuf {
public:
    // Stays readable after the stream is done, so a benchmark can pass it to DoNotOptimize or
    // report it as the output size.
    std::size_t bytes = 0;

protected:
    // Returning the full count tells the stream that the block was taken; a smaller number would
    // set its bad bit and stop further output.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += static_cast<std::size_t>(count);
        return count;
    }
    // No put area is ever set, so each character written singly arrives here. Returning it, and
    // not end of file, reports success.
    int_type overflow(int_type c) override {
        ++bytes;
        return c;
    }
};

// A normative sample of two groups made row by row as it is read, so that
// the benchmark holds none of it: the peak memory is the count's own.
class GeneratedSample : public std::streambuf {
public:
    explicit GeneratedSample(std::size_t rows) : m_rows(rows) {
        // The header serves as the first chunk, so no data row is made until a reader has used it
        // up and underflow is called.
        m_chunk = "worry,mood,sex\n";
        reset();
    }

protected:
    // Runs when the reader has used up the get area: it makes the next chunk over the old one and
    // returns its first character without consuming it. The opening check leaves a chunk with
    // unread characters as it is.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // Clearing keeps the string's capacity, so memory stays at about one chunk of 4096 rows
        // however many rows are asked for.
        m_chunk.clear();
        // The chunk limit and the total both end the loop. For 100,000 rows there are 24 full
        // chunks (98,304 rows) and a last one of 1,696.
        for (int i = 0; i < 4096 && m_row < m_rows; ++i, ++m_row) {
            // The remainders give worry scores from 0 to 27 and mood scores from 0 to 15, the
            // ranges that NormsBuildStream declares. Even rows are f and odd ones m, so the two
            // groups differ by one row at most.
            m_chunk += std::to_string(m_score(m_random) % 28) + ',' + std::to_string(m_score(m_random) % 16) +
                       (m_row % 2 == 0 ? ",f\n" : ",m\n");
        }
        // The chunk is empty only once m_row has reached m_rows, and it stays so on later calls,
        // so end of file is reported again each time.
        if (m_chunk.empty()) return traits_type::eof();
        // Appending may have moved the string's storage, so the get area has to be set anew before
        // gptr is read.
        reset();
        return traits_type::to_int_type(*gptr());
    }

private:
    // Points the get area at the whole of m_chunk with the first character next. It must follow
    // each change of m_chunk, or the stream would read through stale pointers.
    void reset() { setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size()); }

    // Data rows to make, the header not counted.
    std::size_t m_rows;
    // Index of the next row, carried from chunk to chunk; its parity also picks the group.
    std::size_t m_row = 0;
    std::string m_chunk;
    std::mt19937 m_random{1771};
    std::uniform_int_distribution<int> m_score{0, 1000};
};

// norms build of a scale of the user's own on a CSV sample as it streams:
// the peak resident memory stays flat at any number of rows.
void NormsBuildStream(benchmark::State& state) {
    NormsBuildOptions options;
    options.study.input = "-";
    options.study.quiet = true;
    options.arguments.title = "Mood Study";
    // The keys and the group column below must match the header of GeneratedSample, and the ranges
    // its remainders: 0 to 27 goes with % 28, 0 to 15 with % 16.
    options.arguments.subscales = {{"worry", "Worry", 0, 27}, {"mood", "Mood", 0, 15}};
    options.arguments.composite = NormsCompositeArgument{"total", "Total"};
    options.arguments.groupColumn = "sex";
    for (auto _ : state) {
        // A sample can be read once, as its row counter does not go back, so each pass needs a new
        // one. Making the rows is therefore part of the measured time.
        GeneratedSample sample(static_cast<std::size_t>(state.range(0)));
        std::istream in(&sample);
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        std::ostringstream err;
        benchmark::DoNotOptimize(RunNormsBuild(options, in, out, err));
    }
    // The peak belongs to the whole process and never falls. A benchmark that ran earlier in the
    // same process with a higher peak shows through here, so run this one alone, by a filter, to
    // read its own figure.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so one division makes MiB: 51,200 becomes 50.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// The sizes are a factor of 30 apart, so memory that grew with the rows would show clearly between
// the two counters.
BENCHMARK(NormsBuildStream)
    ->Arg(100000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The whole run as varnel-score batch does it: reading the CSV in blocks,
// checking and scoring every row, writing the output CSV. The peak resident
// memory counter includes the generated input held by the benchmark.
void BatchDass21(benchmark::State& state) {
    // Built before the loop, so its making is not timed. Each pass copies it into its input
    // stream, so two copies are in memory during a run and count towards the peak.
    const std::string input = DassStudyCsv(static_cast<std::size_t>(state.range(0)));
    BatchOptions options;
    options.input = "-";
    options.scale = BuiltInScale(ScaleKind::Dass21);
    for (auto _ : state) {
        std::istringstream in(input);
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        std::ostringstream err;
        benchmark::DoNotOptimize(RunBatch(options, {}, {in, out, err}));
        benchmark::DoNotOptimize(discarded.bytes);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["input_MiB"] = static_cast<double>(input.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BatchDass21)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same on one thread, timed in CPU time: what a laptop's core pays.
void BatchDass21OneThread(benchmark::State& state) {
    const std::string input = DassStudyCsv(static_cast<std::size_t>(state.range(0)));
    BatchOptions options;
    options.input = "-";
    options.scale = BuiltInScale(ScaleKind::Dass21);
    WorkOptions work;
    // The one setting that differs from BatchDass21, which leaves the work options at their
    // defaults.
    work.threads = 1;
    for (auto _ : state) {
        std::istringstream in(input);
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        std::ostringstream err;
        benchmark::DoNotOptimize(RunBatch(options, work, {in, out, err}));
        benchmark::DoNotOptimize(discarded.bytes);
    }
}
// Process CPU time sums over all threads of this process, so work moved to a helper thread would
// still be counted; the default would see the main thread alone.
BENCHMARK(BatchDass21OneThread)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// The result cells of every slot and raw score of the DASS-21, each after
// its comma: ",12,85.1234,80.0000,89.9999".
std::array<std::vector<std::string>, SlotCount> PreparedDass21Cells() {
    // A cell is later found by its position, with the raw score as the index. This holds only if
    // the table yields each slot's rows in rising raw score from 0 without a gap, since push_back
    // does not look at the score.
    TableRequest request;
    request.scale = BuiltInScale(ScaleKind::Dass21);
    std::array<std::vector<std::string>, SlotCount> prepared;
    for (const TableRow& row : BuildConversionTable(request)) {
        const SubscaleResult& result = row.result;
        prepared[SlotIndex(row.slot)].push_back(
            "," + std::to_string(result.rawScore) + "," + PercentileRankCell(result) + "," +
            PercentCell(result.lowerProportion * 100) + "," + PercentCell(result.upperProportion * 100));
    }
    return prepared;
}

// The least a batch of these rows costs on one thread, the floor the tool is
// measured against: the CSV read in 1 MiB blocks, the fields split in place,
// the prepared cells of each slot and raw score looked up, the output
// written in 1 MiB blocks. No checks, no messages, no quoting.
void BatchDass21LeastCost(benchmark::State& state) {
    // The same input and the same kind of timing as BatchDass21OneThread, so the two figures can
    // be set against each other. The generated study and the prepared cells are made before the
    // loop and are not timed.
    const std::string input = DassStudyCsv(static_cast<std::size_t>(state.range(0)));
    const std::array<std::vector<std::string>, SlotCount> prepared = PreparedDass21Cells();
    constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    // The id and the site come before the scores.
    constexpr std::size_t FirstScoreColumn = 2;
    // Four empty cells, as many as a prepared entry holds, so the columns after an unscored one
    // stay in line.
    const std::string unscored = ",,,,";
    for (auto _ : state) {
        std::istringstream in(input);
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        // Given its full size at once, since read writes straight into the bytes and does not make
        // the string longer.
        std::string block(BlockBytes, '\0');
        std::string carried;  // the start of a row that the last block cut
        std::string output;
        // A flush follows the first row that takes the output to one block, so it passes that mark
        // by less than a row and twice the block leaves room without a new allocation.
        output.reserve(2 * BlockBytes);
        bool header = true;
        // A short read at the end of the input puts the stream in a failed state but still reports
        // its bytes through gcount, so the last part is handled before the loop ends. An input of
        // exactly one block takes a second read of 0 bytes.
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(BlockBytes));
            // Joining the carried start to the new bytes makes a cut row whole again, even when
            // the cut fell between CR and LF.
            const std::string text = carried + block.substr(0, static_cast<std::size_t>(in.gcount()));
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                // The view points into this pass's text and must not be kept beyond it. Each line
                // needs at least the CR before its LF, or the length would wrap below zero.
                const std::string_view row(text.data() + start, end - start - 1);  // without CR LF
                start = end + 1;
                if (header) {
                    header = false;
                    continue;
                }
                output.append(row);
                // from_chars leaves its target alone when it finds no digits, so -1 remains for a
                // blank, "." or "NA" and marks the field as unscored.
                std::array<int, 3> raw{-1, -1, -1};
                std::size_t column = 0;
                // The index goes one past the last character, so the end of the row closes the
                // stress field just as a comma closes the others.
                for (std::size_t i = 0; i <= row.size(); ++i) {
                    if (i < row.size() && row[i] != ',') continue;
                    ++column;
                    if (column > FirstScoreColumn) {
                        // Columns count from 1 here, so columns 3, 4 and 5 become fields 0, 1 and
                        // 2. A row with more columns would write past the end of raw.
                        const std::size_t field = column - FirstScoreColumn - 1;
                        // Looks back from the character before the field's end to the comma that
                        // opens it. For an empty field that comma is at i - 1, so begin equals i
                        // and from_chars gets an empty range.
                        const std::size_t begin = row.rfind(',', i - 1) + 1;
                        std::from_chars(row.data() + begin, row.data() + i, raw[field]);
                    }
                }
                int sum = 0;
                bool all = true;
                for (std::size_t k = 0; k < raw.size(); ++k) {
                    // The bound is the number of prepared entries: with raw scores 0 to 21 there
                    // are 22 of them, so an entry of 22 is unscored and the lookup stays within
                    // the vector.
                    const bool scored = raw[k] >= 0 && raw[k] < static_cast<int>(prepared[k].size());
                    output += scored ? prepared[k][static_cast<std::size_t>(raw[k])] : unscored;
                    sum += scored ? raw[k] : 0;
                    all = all && scored;
                }
                // Slot 3 is the composite, looked up by the sum of the three scores. With one
                // score absent the sum is too low and would pick another person's row, so the
                // cells are left empty: 5, 0, 12 gives row 17, while 5, blank, 12 gives none.
                output += all ? prepared[3][static_cast<std::size_t>(sum)] : unscored;
                // The comma opens one more cell, left empty, at the place of the messages.
                output += ",\r\n";
                if (output.size() >= BlockBytes) {
                    out.write(output.data(), static_cast<std::streamsize>(output.size()));
                    output.clear();
                }
            }
            // Keeps what follows the last line feed. When the block ended on one, start equals the
            // length of the text and nothing is carried.
            carried.assign(text, start);
        }
        // Writes what is left below the flush mark; without it the byte count would lack the last
        // rows.
        out.write(output.data(), static_cast<std::streamsize>(output.size()));
        benchmark::DoNotOptimize(discarded.bytes);
    }
}
BENCHMARK(BatchDass21LeastCost)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// ReadStat hands over each piece of the file here, with the FILE pointer given to
// readstat_begin_writing_sav as the context. With an item size of 1, fwrite returns bytes, so a
// short write reaches ReadStat as a count below length.
ssize_t AppendToFile(const void* data, size_t length, void* context) {
    return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
}

// The DASS-21 study as an SPSS file: numbers, system-missing blanks, a
// labelled site and a text column.
std::string WriteDassStudySav(std::size_t rows) {
    // The name is fixed, so another call overwrites the file. Each benchmark that calls this
    // removes it after its loop.
    const std::string path = (std::filesystem::temp_directory_path() / "varnel-bench-study.sav").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, AppendToFile);
    // Label sets and variables go into the file's header, so they must be declared before
    // readstat_begin_writing_sav.
    readstat_label_set_t* sites = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "sites");
    for (int site = 0; site < 7; ++site) {
        readstat_label_double_value(sites, site, ("Clinic " + std::to_string(site)).c_str());
    }
    readstat_variable_t* id = readstat_add_variable(writer, "id", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* site = readstat_add_variable(writer, "site", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label_set(site, sites);
    std::array<readstat_variable_t*, 3> scores{};
    const std::array<const char*, 3> names = {"depression", "anxiety", "stress"};
    for (std::size_t i = 0; i < scores.size(); ++i) {
        scores[i] = readstat_add_variable(writer, names[i], READSTAT_TYPE_DOUBLE, 0);
        // Declares 99 as a missing code of the variable. The rows below store it as an ordinary
        // number, and this declaration alone makes it count as missing.
        readstat_variable_add_missing_double_value(scores[i], 99);
    }
    readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_STRING, 16);
    // The row count is promised here, ahead of the data, so the loop below must write exactly that
    // many.
    readstat_begin_writing_sav(writer, file, static_cast<long>(rows));
    // The seed and distributions are those of DassStudyCsv, but the studies are not equal row for
    // row: a kind of 3 to 5 draws a score here and an odd entry there, after which the two
    // sequences part.
    std::mt19937 random(1771);
    std::geometric_distribution<int> score(0.2);
    std::uniform_int_distribution<int> kind(0, 199);
    for (std::size_t r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, id, static_cast<double>(r + 1));
        readstat_insert_double_value(writer, site, static_cast<double>(r % 7));
        for (readstat_variable_t* variable : scores) {
            const int k = kind(random);
            if (k == 0) {
                readstat_insert_missing_value(writer, variable);
            } else {
                // Of 200 kinds, 0 is a blank, 1 the missing code 99, 2 a score just out of range,
                // and the other 197 a score cut to 21.
                readstat_insert_double_value(writer, variable,
                                             k == 1   ? 99
                                             : k == 2 ? 22
                                                      : std::min(score(random), 21));
            }
        }
        readstat_insert_string_value(writer, note, r % 5 == 0 ? "follow-up" : "");
        readstat_end_row(writer);
    }
    // The writer may still send bytes through AppendToFile here, so the file is closed only after
    // this.
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    std::fclose(file);
    return path;
}

// Reading the .sav whole, scoring every row, writing a .sav with the results.
void BatchDass21Sav(benchmark::State& state) {
    const std::string path = WriteDassStudySav(static_cast<std::size_t>(state.range(0)));
    BatchOptions options;
    options.input = path;
    options.scale = BuiltInScale(ScaleKind::Dass21);
    options.outputFormat = DataFormat::Sav;
    for (auto _ : state) {
        // Left empty, since the input option names a file.
        std::istringstream in;
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        std::ostringstream err;
        benchmark::DoNotOptimize(RunBatch(options, {}, {in, out, err}));
        benchmark::DoNotOptimize(discarded.bytes);
    }
    std::filesystem::remove(path);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BatchDass21Sav)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// .sav to .sav on one thread, paired with BatchDass21SavLeastCost on the
// same file: the second argument 1 for a compressed output (the default),
// 0 for --uncompressed. Timed in wall time, which takes in the reading
// child's share; run under `taskset -c 0` for one core.
void BatchDass21SavOneThread(benchmark::State& state) {
    const std::string path = WriteDassStudySav(static_cast<std::size_t>(state.range(0)));
    BatchOptions options;
    options.input = path;
    options.scale = BuiltInScale(ScaleKind::Dass21);
    options.outputFormat = DataFormat::Sav;
    // The benchmark's argument says compressed and the option says the opposite, so 0 turns the
    // option on.
    options.uncompressed = state.range(1) == 0;
    WorkOptions work;
    work.threads = 1;
    // Outlives the loop because the buffer that counts dies with each pass; the counter shows the
    // last pass.
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in;
        DiscardingBuffer discarded;
        std::ostream out(&discarded);
        std::ostringstream err;
        benchmark::DoNotOptimize(RunBatch(options, work, {in, out, err}));
        bytes = discarded.bytes;
    }
    std::filesystem::remove(path);
    state.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BatchDass21SavOneThread)
    ->ArgNames({"rows", "compressed"})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// What the least-cost pass keeps of the study as ReadStat reads it: each
// column's doubles or texts, its label set and its missing codes.
struct PlainSavColumn {
    std::string name;
    readstat_type_t type = READSTAT_TYPE_DOUBLE;
    std::size_t width = 0;
    std::string labelSet;
    // Codes the file declares as missing, such as 99; the values themselves stay in numbers
    // unchanged.
    std::vector<double> missing;
    // One entry per row with NaN for a system-missing value. It is filled for numeric columns and
    // texts for string columns, so the type must be checked before either is indexed by row.
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

struct PlainSav {
    // In file order, so that a variable's index finds its column.
    std::vector<PlainSavColumn> columns;
    std::vector<std::pair<std::string, std::vector<std::pair<double, std::string>>>> labelSets;
    long rows = 0;
};

int KeepSavMetadata(readstat_metadata_t* metadata, void* context) {
    // ReadStat reports the metadata before the variables, so KeepSavVariable can reserve room for
    // this many rows.
    static_cast<PlainSav*>(context)->rows = readstat_get_row_count(metadata);
    return READSTAT_HANDLER_OK;
}

int KeepSavVariable(int /*index*/, readstat_variable_t* variable, const char* labelSet, void* context) {
    auto& sav = *static_cast<PlainSav*>(context);
    PlainSavColumn column;
    column.name = readstat_variable_get_name(variable);
    column.type = readstat_variable_get_type(variable);
    column.width = readstat_variable_get_storage_width(variable);
    column.labelSet = labelSet != nullptr ? labelSet : "";
    for (int i = 0; i < readstat_variable_get_missing_ranges_count(variable); ++i) {
        // Keeps the lower end of each range. A single code is a range with equal ends, so 99 comes
        // back as 99; a true range would lose its upper end.
        column.missing.push_back(readstat_double_value(readstat_variable_get_missing_range_lo(variable, i)));
    }
    if (column.type == READSTAT_TYPE_STRING) {
        // The row count is signed, so a negative one is raised to 0 before the cast; otherwise it
        // would become a huge reservation.
        column.texts.reserve(static_cast<std::size_t>(std::max(sav.rows, 0L)));
    } else {
        column.numbers.reserve(static_cast<std::size_t>(std::max(sav.rows, 0L)));
    }
    // KeepSavValue finds a column by the variable's index, so every variable has to be added here,
    // in order; one left out would shift those after it.
    sav.columns.push_back(std::move(column));
    return READSTAT_HANDLER_OK;
}

int KeepSavValue(int /*row*/, readstat_variable_t* variable, readstat_value_t value, void* context) {
    PlainSavColumn& column = static_cast<PlainSav*>(context)
                                 ->columns[static_cast<std::size_t>(readstat_variable_get_index(variable))];
    if (column.type == READSTAT_TYPE_STRING) {
        const char* text = readstat_string_value(value);
        // Building a std::string from a null pointer is undefined, so a null text is kept as an
        // empty one.
        column.texts.emplace_back(text != nullptr ? text : "");
    } else {
        // Tests for system-missing alone, so a 99 passes through as a number and can be written
        // back as it was.
        column.numbers.push_back(readstat_value_is_system_missing(value) != 0 ? std::nan("")
                                                                              : readstat_double_value(value));
    }
    return READSTAT_HANDLER_OK;
}

int KeepSavValueLabel(const char* set, readstat_value_t value, const char* label, void* context) {
    auto& sets = static_cast<PlainSav*>(context)->labelSets;
    // Relies on the labels of one set arriving together: a change of name starts a new entry. The
    // seven site labels thus make one set of seven pairs.
    if (sets.empty() || sets.back().first != set)
        sets.emplace_back(set, std::vector<std::pair<double, std::string>>{});
    sets.back().second.emplace_back(readstat_double_value(value), label);
    return READSTAT_HANDLER_OK;
}

// The four numbers of every slot and raw score of the DASS-21, as a .sav
// output holds them: the raw score, the PR and the limits in percent.
std::array<std::vector<std::array<double, 4>>, SlotCount> PreparedDass21Numbers() {
    // Percentages go through their text cells and back, so the numbers carry the cells' rounding.
    // The order of the four values must match the suffixes _raw, _pr, _lower and _upper in
    // BatchDass21SavLeastCost, and the position in each vector is again the raw score.
    TableRequest request;
    request.scale = BuiltInScale(ScaleKind::Dass21);
    std::array<std::vector<std::array<double, 4>>, SlotCount> prepared;
    for (const TableRow& row : BuildConversionTable(request)) {
        const SubscaleResult& result = row.result;
        prepared[SlotIndex(row.slot)].push_back(
            {static_cast<double>(result.rawScore), PercentCellValue(PercentileRankCell(result)),
             PercentCellValue(PercentCell(result.lowerProportion * 100)),
             PercentCellValue(PercentCell(result.upperProportion * 100))});
    }
    return prepared;
}

struct BufferedOutput {
    // Bytes not yet passed on; the owner must pass on the rest itself after the writer has
    // finished.
    std::string buffer;
    DiscardingBuffer discarded;
};

ssize_t BufferBytes(const void* data, size_t length, void* context) {
    constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    auto& output = *static_cast<BufferedOutput*>(context);
    output.buffer.append(static_cast<const char*>(data), length);
    if (output.buffer.size() >= BlockBytes) {
        output.discarded.sputn(output.buffer.data(), static_cast<std::streamsize>(output.buffer.size()));
        output.buffer.clear();
    }
    // The piece has been taken whole, whether or not it caused a flush, so the full length is
    // reported.
    return static_cast<ssize_t>(length);
}

// The least a .sav to .sav run of these rows costs: ReadStat parses the
// file in this process (its own unbuffered reads) into a vector per column,
// and ReadStat writes the same input columns (label set and missing codes
// kept) and the result columns the tool adds, as doubles and a text, the
// prepared numbers of each slot and raw score looked up, through a 1 MiB
// buffer. No checks but the range, no messages but a fixed one. Compressed
// as the paired run is.
void BatchDass21SavLeastCost(benchmark::State& state) {
    const std::string path = WriteDassStudySav(static_cast<std::size_t>(state.range(0)));
    const bool compressed = state.range(1) != 0;
    const auto prepared = PreparedDass21Numbers();
    // A message per score out of range, as long as the tool's.
    const std::array<std::string, 3> outOfRange = {
        "INPUT ERROR; (  Raw score on the DASS-21 Depression scale:  22.000  ); The valid range for DASS-21 "
        "raw scores is from 0 to 21",
        "INPUT ERROR; (  Raw score on the DASS-21 Anxiety scale:  22.000  ); The valid range for DASS-21 raw "
        "scores is from 0 to 21",
        "INPUT ERROR; (  Raw score on the DASS-21 Stress scale:  22.000  ); The valid range for DASS-21 raw "
        "scores is from 0 to 21"};
    // A usable score is a whole number with a prepared entry. NaN fails the first comparison, so
    // it is never cast to an index.
    const auto isScore = [&prepared](std::size_t k, double number) {
        return number >= 0 && number < static_cast<double>(prepared[k].size()) &&
               number == std::trunc(number);
    };
    // Blanks (NaN) and the missing code 99 are not scores but not faults either; 22 is one, as it
    // lies past the last entry.
    const auto isFault = [&isScore](std::size_t k, double number) {
        return !isScore(k, number) && !std::isnan(number) && number != 99;
    };
    constexpr std::size_t FirstScoreColumn = 2;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The handlers append to this, so each pass starts from an empty one.
        PlainSav sav;
        readstat_parser_t* parser = readstat_parser_init();
        readstat_set_metadata_handler(parser, KeepSavMetadata);
        readstat_set_variable_handler(parser, KeepSavVariable);
        readstat_set_value_handler(parser, KeepSavValue);
        readstat_set_value_label_handler(parser, KeepSavValueLabel);
        if (readstat_parse_sav(parser, path.c_str(), &sav) != READSTAT_OK)
            state.SkipWithError("parse failed");
        readstat_parser_free(parser);

        BufferedOutput output;
        readstat_writer_t* writer = readstat_writer_init();
        readstat_set_data_writer(writer, BufferBytes);
        // The compression has to be chosen before writing begins, as the header records it.
        if (compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
        // Handles belong to the writer that made them, so the sets are created again and found by
        // name when a column needs one.
        std::vector<std::pair<std::string, readstat_label_set_t*>> sets;
        for (const auto& [name, labels] : sav.labelSets) {
            readstat_label_set_t* set = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, name.c_str());
            for (const auto& [value, label] : labels) readstat_label_double_value(set, value, label.c_str());
            sets.emplace_back(name, set);
        }
        std::vector<readstat_variable_t*> inputs;
        for (const PlainSavColumn& column : sav.columns) {
            readstat_variable_t* variable =
                readstat_add_variable(writer, column.name.c_str(), column.type, column.width);
            for (const auto& [name, set] : sets) {
                if (name == column.labelSet) readstat_variable_set_label_set(variable, set);
            }
            for (const double code : column.missing)
                readstat_variable_add_missing_double_value(variable, code);
            // Kept in step with sav.columns, so one index serves both in the row loop.
            inputs.push_back(variable);
        }
        std::vector<readstat_variable_t*> results;
        // Adds four variables per slot, named s0_raw, s0_pr, s0_lower, s0_upper, then s1_raw and
        // so on. The row loop depends on this order when it finds a variable at slot * 4 + what.
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            for (const char* what : {"_raw", "_pr", "_lower", "_upper"}) {
                std::string name = std::to_string(slot);
                name.insert(0, 1, 's');
                name += what;
                readstat_variable_t* variable =
                    readstat_add_variable(writer, name.c_str(), READSTAT_TYPE_DOUBLE, 0);
                // Nine places with four decimals are enough for 100.0000, which takes eight.
                readstat_variable_set_format(variable, "F9.4");
                results.push_back(variable);
            }
        }
        // A string variable's width is fixed before the first row is written, so a pass over all
        // rows finds the longest text first. Two faults in a row need both lengths plus 2 for a
        // separator.
        std::size_t errorWidth = 1;
        for (std::size_t r = 0; r < static_cast<std::size_t>(sav.rows); ++r) {
            std::size_t width = 0;
            for (std::size_t k = 0; k + 1 < SlotCount; ++k) {
                if (isFault(k, sav.columns[FirstScoreColumn + k].numbers[r])) {
                    width += (width > 0 ? 2 : 0) + outOfRange[k].size();
                }
            }
            errorWidth = std::max(errorWidth, width);
        }
        readstat_variable_t* error = readstat_add_variable(writer, "error", READSTAT_TYPE_STRING, errorWidth);
        std::string message;
        readstat_begin_writing_sav(writer, &output, sav.rows);
        for (std::size_t r = 0; r < static_cast<std::size_t>(sav.rows); ++r) {
            readstat_begin_row(writer);
            for (std::size_t c = 0; c < sav.columns.size(); ++c) {
                const PlainSavColumn& column = sav.columns[c];
                if (column.type == READSTAT_TYPE_STRING) {
                    readstat_insert_string_value(writer, inputs[c], column.texts[r].c_str());
                } else if (std::isnan(column.numbers[r])) {
                    readstat_insert_missing_value(writer, inputs[c]);
                } else {
                    readstat_insert_double_value(writer, inputs[c], column.numbers[r]);
                }
            }
            // Starts at zero because the last slot gathers the sum of the others.
            std::array<int, SlotCount> raw{};
            bool all = true;
            bool fault = false;
            for (std::size_t k = 0; k + 1 < SlotCount; ++k) {
                const double number = sav.columns[FirstScoreColumn + k].numbers[r];
                const bool scored = number >= 0 && number < static_cast<double>(prepared[k].size()) &&
                                    number == std::trunc(number);
                raw[k] = scored ? static_cast<int>(number) : -1;
                raw[SlotCount - 1] += scored ? raw[k] : 0;
                all = all && scored;
                fault = fault || (!scored && !std::isnan(number) && number != 99);
            }
            // A sum that lacks a score is no composite. Scores 5, 0, 12 give 17, while 5, 22, 12
            // give 5, -1, 12 and -1, and each -1 becomes four missing values below.
            if (!all) raw[SlotCount - 1] = -1;
            for (std::size_t k = 0; k < SlotCount; ++k) {
                for (std::size_t what = 0; what < 4; ++what) {
                    readstat_variable_t* variable = results[k * 4 + what];
                    if (raw[k] < 0) {
                        readstat_insert_missing_value(writer, variable);
                    } else {
                        readstat_insert_double_value(writer, variable,
                                                     prepared[k][static_cast<std::size_t>(raw[k])][what]);
                    }
                }
            }
            readstat_insert_string_value(writer, error, message.c_str());
            readstat_end_row(writer);
        }
        readstat_end_writing(writer);
        readstat_writer_free(writer);
        // Finishing the writer can still add to the buffer, so the rest is passed on after it;
        // without this the output size would lack up to 1 MiB.
        output.discarded.sputn(output.buffer.data(), static_cast<std::streamsize>(output.buffer.size()));
        bytes = output.discarded.bytes;
    }
    std::filesystem::remove(path);
    state.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
// The same rows and compression settings as BatchDass21SavOneThread, in the same unit and wall
// time; change both together to keep the pair comparable.
BENCHMARK(BatchDass21SavLeastCost)
    ->ArgNames({"rows", "compressed"})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace varnel
