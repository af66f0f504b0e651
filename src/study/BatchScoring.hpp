// Checking and scoring the rows of a batch file with the worksheet's rules,
// each distinct engine input computed once for the whole run, by the first
// thread that needs it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/ComputeRun.hpp"
#include "scoring/IntervalCache.hpp"
#include "scoring/PercentileRank.hpp"
#include "study/BatchColumns.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel {

struct BatchRequest {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
    std::string outputPrefix;  // put before the name of every column the run adds
};

// The limits of one engine input and its cells in the batch output: PR,
// lower and upper limit in percent, formatted once because the formatting
// costs more than everything else per row.
struct IntervalCells {
    IntervalLimits limits;
    std::array<std::string, 3> percent;
    // The percent cells read back as numbers: what a data frame holds.
    std::array<double, 3> percentValues{};
};

// The cells of one raw score of a slot in a normative group. (Raw scores
// of other slots may share the interval.)
struct ScoreCells {
    const IntervalCells* interval = nullptr;
    // The slot's four cells of a CSV row, each after the delimiter:
    // ",12,85.1234,80.0000,89.9999".
    std::string csvCells;
};

// A score field that is blank (or a missing code) to scorePlain().
inline constexpr std::int32_t BlankScore = std::numeric_limits<std::int32_t>::min();

// What the worksheet's checks make of one score cell. They check each field
// apart from the others, so a cell's outcome is the same in every row.
struct CheckedScoreCell {
    enum class Outcome : std::uint8_t {
        Blank,    // empty or a missing code
        Scored,   // passed: rawScore is its value cut to a whole number
        Failed,   // message says why
        Ignored,  // a field the scale does not count
    };
    Outcome outcome = Outcome::Blank;
    std::int32_t rawScore = 0;
    bool fractional = false;
    std::string message;  // on one line
};

// What scorePlain() and scoreChecked() make of a row.
struct PlainRow {
    std::array<const ScoreCells*, SlotCount> cells{};  // nullptr where the slot was not scored
    std::array<std::int32_t, SlotCount> rawScores{};   // of the scored slots
    bool blankField = false;
    // scoreChecked() only: the messages of the fields that failed, in field
    // order (nullptr for the others), and the scored cells with a fraction.
    std::array<const std::string*, 3> messages{};
    bool failedField = false;
    bool partlyScored = false;  // a field failed, another was scored
    unsigned fractionalScores = 0;
};

struct BatchRow {
    // The worksheet's message on one line (for each field that failed its
    // check); empty when every entered field was scored.
    std::string error;
    CaseResults results{};  // filled, limits included, for the entered slots of a scored row
    // Per slot, its output cells, owned by the scorer that scored the row;
    // nullptr where the slot was not scored.
    std::array<const IntervalCells*, SlotCount> cells{};
    bool blankField = false;        // some score cell empty or a missing code
    bool partlyScored = false;      // an error, and some field scored all the same
    unsigned fractionalScores = 0;  // scored cells with a fraction, cut to a whole number
};

// A score cell as scorePlain() takes it: BlankScore for a cell without a
// digit (empty or a missing code), else digits alone. False for any other
// text, which score() reads.
bool ReadAnyPlainScore(std::string_view cell, std::int32_t& score);
// The same, most cells (a digit or two) read here.
inline bool ReadPlainScore(std::string_view cell, std::int32_t& score) {
    constexpr std::size_t MostDigits = 9;  // below int32's limit however they read
    if (cell.empty() || cell.size() > MostDigits) return ReadAnyPlainScore(cell, score);
    std::int32_t value = 0;
    for (const char c : cell) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9) return ReadAnyPlainScore(cell, score);
        value = value * 10 + digit;
    }
    score = value;
    return true;
}
// The same for a stored number: BlankScore for a missing one, else a whole
// number (of int32's range).
bool ReadPlainScore(double stored, std::int32_t& score);

// What a run did with its rows, for the line that ends it.
struct BatchTally {
    std::size_t rows = 0;
    std::size_t scoredInFull = 0;  // every score field scored
    std::size_t withBlankField = 0;
    std::size_t withError = 0;  // partly scored ones among them
    std::size_t partlyScored = 0;
    std::size_t fractionalScores = 0;

    void add(const BatchRow& row);
    void addPlain(const PlainRow& row);
    BatchTally& operator+=(const BatchTally& other);
};

// "12 rows read: 9 scored in full, 1 with a blank field, 2 with an error
// (1 of them partly scored); 3 fractional scores cut to whole numbers"
std::string TallyLine(const BatchTally& tally);

// Scores rows on any number of threads at once: the norms are read only and
// the engine inputs are shared.
class BatchRowScorer {
public:
    // csvDelimiter separates the cells of ScoreCells::csvCells.
    BatchRowScorer(const BatchColumns& columns, const BatchRequest& request, char csvDelimiter = ',');

    // The worksheet a thread fills row after row: captions set, fields empty.
    WorksheetEntries newEntries() const { return m_blankEntries; }

    // Scores one row (as wide as the header) into row, using entries.
    void score(const std::vector<std::string>& cells, WorksheetEntries& entries, BatchRow& row);
    // The same for a row of a statistical file or a data frame, whose
    // numbers are read by their values.
    void score(const std::vector<StudyCell>& cells, WorksheetEntries& entries, BatchRow& row);

    // The quick way for the common row, the same result as score() gives
    // it. The normative group a row's group cell selects (a missing code:
    // the default); nothing where the row needs score(), which gives its
    // message. Without a group column every row has the same group.
    std::optional<std::size_t> plainGroup(std::string_view groupCell) const;
    std::optional<std::size_t> plainGroup() const { return m_plainGroup; }
    // Scores a row whose score fields (in field order; BlankScore where the
    // cell is blank or a missing code, any value where the scale reads no
    // such column) are all whole numbers. False where a score lies outside
    // its range: the row needs score().
    inline bool scorePlain(std::size_t group, const std::array<std::int32_t, 3>& scores, PlainRow& row);
    // The same for a row of a statistical file or a data frame (as wide as
    // the columns): false where the row needs score().
    bool scorePlain(const std::vector<StudyCell>& cells, PlainRow& row);

    // Whether a whole number passes score field's check (field 0 to 2).
    bool inRange(std::size_t field, std::int32_t score) const {
        const PlainField& plain = m_plainFields[field];
        return plain.counted && score >= plain.lowest && score <= plain.highest;
    }
    // The outcome of the checks for one score field's cell (field 0 to 2),
    // as score() finds it.
    CheckedScoreCell checkScoreCell(std::size_t field, std::string_view cell) const;
    // The same result as score() gives a row whose group is plain (see
    // plainGroup()), from its score fields' outcomes (nullptr where the
    // file has no such column). False where a scored raw score lies outside
    // the norms: the row needs score().
    bool scoreChecked(std::size_t group, const std::array<const CheckedScoreCell*, 3>& fields, PlainRow& row);

    const ScaleDescription& scale() const { return *m_request.scale; }

    // Engine inputs computed so far.
    std::size_t distinctInputs() const { return m_computed.load(); }

private:
    bool readGroup(std::string_view cell, WorksheetEntries& entries, std::string& error) const;
    bool readGroup(const StudyCell& cell, WorksheetEntries& entries, std::string& error) const;
    static void readScoreText(const std::string& cell, std::string& field, BatchRow& row);
    void scoreFields(const WorksheetEntries& entries, const StoredScores& stored, BatchRow& row);

    struct ScoreAt {
        std::size_t group = 0;
        std::size_t slot = 0;
        std::int32_t rawScore = 0;
    };
    // The cells of a raw score; nullptr for one outside the norms. The
    // first thread to need an input computes it while the others that need
    // the same one wait; a failed computation leaves the entry to the next
    // one.
    const ScoreCells* cellsOf(std::size_t group, std::size_t slot, std::int32_t rawScore) {
        return cellsOf(m_keys[group][slot], group, slot, rawScore);
    }
    struct ScoreKeys;
    const ScoreCells* cellsOf(const ScoreKeys& keys, std::size_t group, std::size_t slot,
                              std::int32_t rawScore) {
        const std::int64_t offset = static_cast<std::int64_t>(rawScore) - keys.lowest;
        if (offset < 0 || offset >= keys.count) return nullptr;
        const std::size_t key = keys.first + static_cast<std::size_t>(offset);
        if (!m_scoresReady[key].load(std::memory_order_acquire)) [[unlikely]]
            prepareScoreOnce({group, slot, rawScore}, key);
        return &m_scores[key];
    }
    void prepareScoreOnce(const ScoreAt& at, std::size_t key);
    void prepareScore(const ScoreAt& at, std::size_t key);
    void prepareInterval(const ScoreAt& at, std::size_t index);

    BatchColumns m_columns;
    BatchRequest m_request;
    WorksheetEntries m_blankEntries;
    // Every engine input the scale's norms can give is added to the cache at
    // the start (adding costs no engine call); m_cacheIndex finds it by
    // normative group, slot and raw score.
    IntervalCache m_intervals;
    std::vector<std::array<std::vector<std::size_t>, SlotCount>> m_cacheIndex;
    std::vector<IntervalCells> m_cells;  // by cache index
    std::unique_ptr<std::once_flag[]> m_cellsOnce;
    // By group, slot and raw score: the keys of a group's slot in order.
    struct ScoreKeys {
        std::size_t first = 0;  // the key of the lowest score
        std::int32_t lowest = 0;
        std::int64_t count = 0;
        bool present = false;  // the group's norms have the slot
    };
    std::vector<std::array<ScoreKeys, SlotCount>> m_keys;
    std::vector<ScoreCells> m_scores;
    std::unique_ptr<std::once_flag[]> m_scoresOnce;
    std::unique_ptr<std::atomic<bool>[]> m_scoresReady;  // set once m_scores holds the entry
    char m_csvDelimiter;
    std::optional<std::size_t> m_plainGroup;  // without a group column
    // What scorePlain() asks of each score field.
    struct PlainField {
        bool read = false;     // the file has its column
        bool counted = false;  // the scale uses the field
        std::int32_t lowest = 0;
        std::int32_t highest = 0;
    };
    std::array<PlainField, 3> m_plainFields{};
    bool m_compositeScored = false;  // the scale has a composite
    std::atomic<std::size_t> m_computed{0};
};

// What score() does for such a row, without its text checks: a whole
// number passes its field's check exactly when it lies in the range.
// (Inline: the batch's quick way calls it for nearly every row.)
inline bool BatchRowScorer::scorePlain(std::size_t group, const std::array<std::int32_t, 3>& scores,
                                       PlainRow& row) {
    const std::array<ScoreKeys, SlotCount>& keys = m_keys[group];
    row.cells = {};
    row.rawScores = {};
    row.blankField = false;
    row.messages = {};
    row.failedField = false;
    row.partlyScored = false;
    row.fractionalScores = 0;
    std::int32_t sum = 0;
    bool allEntered = true;
    for (std::size_t i = 0; i < m_plainFields.size(); ++i) {
        const PlainField& field = m_plainFields[i];
        const std::int32_t score = scores[i];
        if (!field.read || score == BlankScore) {
            row.blankField = row.blankField || field.read;
            allEntered = allEntered && !field.counted;
            continue;
        }
        if (!field.counted) continue;
        if (score < field.lowest || score > field.highest) return false;
        if (!keys[i].present) {
            allEntered = false;
            continue;
        }
        // A score in range but outside the group's norms: the full way
        // gives its message (whichever field comes first).
        const ScoreCells* const cells = cellsOf(keys[i], group, i, score);
        if (cells == nullptr) return false;
        row.cells[i] = cells;
        row.rawScores[i] = score;
        sum += score;
    }
    constexpr std::size_t Composite = SlotIndex(SubscaleSlot::Composite);
    if (keys[Composite].present && m_compositeScored && allEntered) {
        row.cells[Composite] = cellsOf(keys[Composite], group, Composite, sum);
        row.rawScores[Composite] = sum;
        if (row.cells[Composite] == nullptr) return false;
    }
    return true;
}

struct BatchScores {
    std::unique_ptr<BatchRowScorer> scorer;  // owns the cells the rows point to
    std::vector<BatchRow> rows;
    std::size_t distinctInputs = 0;
};

// A percentage cell: four decimals and a point, whatever the locale.
std::string PercentCell(double percent);

// The number a PercentCell shows: its digits as a whole number over 10 to
// the four decimals. IEEE division rounds that quotient correctly, as
// parsing the text would (which the page's standard library cannot do).
double PercentCellValue(std::string_view cell);
// The PR's percentage cell, rounded on the exact counts.
std::string PercentileRankCell(const SubscaleResult& result);

}  // namespace varnel
