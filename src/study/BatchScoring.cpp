/*
 * Scores the rows of a batch against a scale's norms, reusing one set of prepared cells for each
 * raw score. The constructor lists the scores the norms cover and gives each a key; intervals and
 * texts are computed later, under once-flags that let threads share the work. Rows go one of two
 * ways: scorePlain takes plain numbers and returns false, without a message, for a row it can't
 * handle, while score runs the full worksheet checks and words each error. Tallies count the rows
 * by outcome and can be added together.
 */
#include "study/BatchScoring.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "format/ReportNumberFormat.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentNames.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/MessageText.hpp"
#include "study/MissingValues.hpp"

namespace varnel {

namespace {

// CSV files are the same in every locale: messages print a point.
constexpr char BatchDecimalSeparator = '.';

}  // namespace

// Three layouts must agree: the interval indexes per group, slot and score, the keys that number
// the same scores in one run, and the stores sized from both. Every interval is added before a
// store is sized, as the sizes come from the final counts.
BatchRowScorer::BatchRowScorer(const BatchColumns& columns, const BatchRequest& request, char csvDelimiter)
    : m_columns(columns),
      m_request(request),
      m_intervals(request.method, request.intervalLevel),
      m_csvDelimiter(csvDelimiter) {
    const ScaleDescription& scale = *request.scale;
    m_cacheIndex.resize(scale.groups.size());
    for (std::size_t group = 0; group < scale.groups.size(); ++group) {
        const ScaleNorms& norms = scale.norms(group);
        for (const SubscaleSlot slot : AllSlots) {
            if (!norms.present[SlotIndex(slot)]) continue;
            // Both ends are included and scores are pushed in rising order, so a score's place in
            // the list is its raw score less the lowest.
            for (std::int32_t raw = norms.lowestScore[SlotIndex(slot)];
                 raw <= norms.highestScore[SlotIndex(slot)]; ++raw) {
                SubscaleResult result;
                result.rawScore = raw;
                ScoreSlotCounts(norms, slot, result);
                m_cacheIndex[group][SlotIndex(slot)].push_back(m_intervals.add(EngineInputOf(norms, result)));
            }
        }
    }
    m_cells.resize(m_intervals.size());
    // Once-flags can't be copied or moved, so they sit in an array sized once rather than in a
    // vector that is resized.
    m_cellsOnce = std::make_unique<std::once_flag[]>(m_intervals.size());
    m_keys.resize(scale.groups.size());
    std::size_t keys = 0;
    for (std::size_t group = 0; group < scale.groups.size(); ++group) {
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            const std::size_t count = m_cacheIndex[group][slot].size();
            // The key ranges follow one another: if the first slot has scores 0 to 21, it takes
            // keys 0 to 21 and the next slot starts at 22. An absent slot has a count of 0 and
            // takes none.
            m_keys[group][slot] = {keys, scale.norms(group).lowestScore[slot],
                                   static_cast<std::int64_t>(count), scale.norms(group).present[slot]};
            keys += count;
        }
    }
    m_scores.resize(keys);
    m_scoresOnce = std::make_unique<std::once_flag[]>(keys);
    m_scoresReady = std::make_unique<std::atomic<bool>[]>(keys);
    m_blankEntries = BlankCaseEntries(request.scale, std::nullopt);
    // Without a group column one group serves every row, if the scale lets a case go without
    // naming one. Otherwise m_plainGroup stays empty and scorePlain turns down each row.
    if (m_columns.group < 0 && !CheckGroupChosen(m_blankEntries)) {
        m_plainGroup = NormGroupOf(m_blankEntries);
    }
    for (std::size_t i = 0; i < m_plainFields.size(); ++i) {
        PlainField& field = m_plainFields[i];
        field.read = m_columns.score[i] >= 0;
        field.counted = static_cast<int>(i) < scale.fieldCount;
        if (field.counted) {
            field.lowest = scale.subscales[i].lowestScore;
            field.highest = scale.subscales[i].highestScore;
        }
    }
    m_compositeScored = scale.composite().present;
}

// Follows the rules of readGroup and CheckGroupChosen but gives no group where they would give a
// message. A missing-value code passes the first test and is then left to CheckGroupChosen.
std::optional<std::size_t> BatchRowScorer::plainGroup(std::string_view groupCell) const {
    WorksheetEntries entries;
    entries.scale = m_request.scale;
    entries.groupSelectorEnabled = m_blankEntries.groupSelectorEnabled;
    entries.group = m_request.scale->groupNamed(groupCell);
    if (!entries.group && !IsMissingCode(groupCell)) return std::nullopt;
    if (CheckGroupChosen(entries)) return std::nullopt;
    return NormGroupOf(entries);
}

bool ReadAnyPlainScore(std::string_view cell, std::int32_t& score) {
    if (!cell.empty() && cell.front() >= '0' && cell.front() <= '9') {
        const char* const end = cell.data() + cell.size();
        // The whole cell must be digits: 21 is read, while 12.5 stops at the point and a number
        // too big for 32 bits gives a fault. Both of these return false.
        const auto [stop, fault] = std::from_chars(cell.data(), end, score);
        return fault == std::errc() && stop == end;
    }
    if (!IsMissingScoreCell(cell)) return false;
    score = BlankScore;
    return true;
}

bool ReadPlainScore(double stored, std::int32_t& score) {
    constexpr double Bound = 2147483647.0;
    if (IsMissingStoredNumber(stored)) {
        score = BlankScore;
        return true;
    }
    // Written so that NaN fails too, and placed before the cast, which is undefined for a number
    // out of range. A fraction such as 12.5 is turned down, not cut.
    if (!(-Bound <= stored && stored <= Bound) || stored != std::trunc(stored)) return false;
    score = static_cast<std::int32_t>(stored);
    return true;
}

bool BatchRowScorer::scorePlain(const std::vector<StudyCell>& cells, PlainRow& row) {
    std::optional<std::size_t> group = m_plainGroup;
    if (m_columns.group >= 0) {
        const StudyCell& cell = cells[static_cast<std::size_t>(m_columns.group)];
        if (!cell.isNumber) {
            group = plainGroup(cell.text);
        } else {
            group = plainGroup(std::isnan(cell.number) ? std::string() : StoredNumberText(cell.number));
        }
    }
    if (!group) return false;
    std::array<std::int32_t, 3> scores{BlankScore, BlankScore, BlankScore};
    for (std::size_t i = 0; i < m_columns.score.size(); ++i) {
        const int column = m_columns.score[i];
        if (column < 0) continue;
        const StudyCell& cell = cells[static_cast<std::size_t>(column)];
        if (!(cell.isNumber ? ReadPlainScore(cell.number, scores[i])
                            : ReadPlainScore(cell.text, scores[i]))) {
            return false;
        }
    }
    return scorePlain(*group, scores, row);
}

CheckedScoreCell BatchRowScorer::checkScoreCell(std::size_t field, std::string_view cell) const {
    using Outcome = CheckedScoreCell::Outcome;
    CheckedScoreCell checked;
    if (IsMissingScoreCell(cell)) return checked;
    // The blank test comes first, so a blank in a column the scale doesn't count is still a blank;
    // other text there is ignored.
    if (!m_plainFields[field].counted) {
        checked.outcome = Outcome::Ignored;
        return checked;
    }
    WorksheetEntries entries = m_blankEntries;
    entries.fieldTexts[field] = cell;
    const FieldChecks checks = CheckScoreFields(entries, BatchDecimalSeparator);
    if (const std::optional<UserMessage>& failure = checks.failed[field]) {
        checked.outcome = Outcome::Failed;
        checked.message = MessageOneLine(failure->text);
        return checked;
    }
    const double value = checks.passed.values[field];
    checked.outcome = Outcome::Scored;
    checked.rawScore = TruncateRawScore(value);
    checked.fractional = value != std::trunc(value);
    return checked;
}

// What scoreFields() does with the fields' outcomes.
bool BatchRowScorer::scoreChecked(std::size_t group, const std::array<const CheckedScoreCell*, 3>& fields,
                                  PlainRow& row) {
    using Outcome = CheckedScoreCell::Outcome;
    const ScaleNorms& norms = m_request.scale->norms(group);
    row = PlainRow{};
    std::array<bool, 3> entered{};
    std::int32_t sum = 0;
    bool allEntered = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool counted = m_plainFields[i].counted;
        const CheckedScoreCell* const field = fields[i];
        // A field without a column (null) doesn't mark the row as having a blank, but either case
        // rules out the composite if the scale counts the field.
        if (field == nullptr || field->outcome == Outcome::Blank) {
            row.blankField = row.blankField || field != nullptr;
            allEntered = allEntered && !counted;
        } else if (field->outcome == Outcome::Failed) {
            // Points into the caller's checked cell, which must outlive the row.
            row.messages[i] = &field->message;
            row.failedField = true;
            allEntered = false;
        } else if (field->outcome == Outcome::Scored) {
            entered[i] = norms.present[i];
            allEntered = allEntered && entered[i];
            if (entered[i]) sum += field->rawScore;
            row.fractionalScores += field->fractional ? 1 : 0;
        }
    }
    for (std::size_t i = 0; i < entered.size(); ++i) {
        if (!entered[i]) continue;
        row.cells[i] = cellsOf(group, i, fields[i]->rawScore);
        row.rawScores[i] = fields[i]->rawScore;
        // The row is half filled by now, so its contents mean nothing to the caller after false.
        if (row.cells[i] == nullptr) return false;
        // failedField is final here, as the first loop has seen every field. The row is partly
        // scored when at least one score stands beside a failed one.
        row.partlyScored = row.failedField;
    }
    constexpr std::size_t Composite = SlotIndex(SubscaleSlot::Composite);
    if (norms.present[Composite] && m_compositeScored && allEntered) {
        // The composite is looked up by the sum of the fields: 10, 8 and 12 give raw score 30.
        row.cells[Composite] = cellsOf(group, Composite, sum);
        row.rawScores[Composite] = sum;
        if (row.cells[Composite] == nullptr) return false;
    }
    return true;
}

void BatchRowScorer::score(const std::vector<std::string>& cells, WorksheetEntries& entries, BatchRow& row) {
    row = BatchRow{};
    if (m_columns.group >= 0 &&
        !readGroup(cells[static_cast<std::size_t>(m_columns.group)], entries, row.error)) {
        return;
    }
    for (std::size_t i = 0; i < m_columns.score.size(); ++i) {
        const int column = m_columns.score[i];
        if (column < 0) {
            entries.fieldTexts[i].clear();
            continue;
        }
        readScoreText(cells[static_cast<std::size_t>(column)], entries.fieldTexts[i], row);
    }
    scoreFields(entries, {}, row);
}

void BatchRowScorer::score(const std::vector<StudyCell>& cells, WorksheetEntries& entries, BatchRow& row) {
    row = BatchRow{};
    if (m_columns.group >= 0 &&
        !readGroup(cells[static_cast<std::size_t>(m_columns.group)], entries, row.error)) {
        return;
    }
    StoredScores stored;
    for (std::size_t i = 0; i < m_columns.score.size(); ++i) {
        const int column = m_columns.score[i];
        // Clearing keeps an earlier row's text out. A stored number leaves the text empty and
        // reaches CheckStoredScores through stored instead.
        entries.fieldTexts[i].clear();
        if (column < 0) continue;
        const StudyCell& cell = cells[static_cast<std::size_t>(column)];
        if (!cell.isNumber) {
            readScoreText(cell.text, entries.fieldTexts[i], row);
        } else if (IsMissingStoredNumber(cell.number)) {
            row.blankField = true;
        } else {
            stored[i] = cell.number;
        }
    }
    scoreFields(entries, stored, row);
}

// A missing-value code is a blank field, as an empty cell is.
void BatchRowScorer::readScoreText(const std::string& cell, std::string& field, BatchRow& row) {
    const bool blank = IsMissingScoreCell(cell);
    row.blankField = row.blankField || blank;
    if (blank) {
        field.clear();
    } else {
        field = cell;
    }
}

// The fields that pass are scored, each failed one adds its message; the
// composite, which needs every field, is left out as soon as one fails.
void BatchRowScorer::scoreFields(const WorksheetEntries& entries, const StoredScores& stored, BatchRow& row) {
    if (const std::optional<UserMessage> message = CheckGroupChosen(entries)) {
        row.error = MessageOneLine(message->text);
        return;
    }
    FieldChecks checks = CheckScoreFields(entries, BatchDecimalSeparator);
    CheckStoredScores(stored, entries, BatchDecimalSeparator, checks);
    for (const std::optional<UserMessage>& failure : checks.failed) {
        if (failure) {
            row.error += (row.error.empty() ? "" : "; ") + MessageOneLine(failure->text);
        }
    }
    const std::size_t group = NormGroupOf(entries);
    row.results = ScoreCaseCounts(m_request.scale->norms(group), *m_request.scale, checks.passed);
    for (const SubscaleSlot slot : AllSlots) {
        SubscaleResult& result = row.results[SlotIndex(slot)];
        if (result.entered) {
            const ScoreCells* cells = cellsOf(group, SlotIndex(slot), result.rawScore);
            // scoreChecked returns false in this case; here a score that passed the checks must
            // lie within the norms, so anything else is an exception.
            if (cells == nullptr) throw std::out_of_range("a raw score outside the norms");
            row.cells[SlotIndex(slot)] = cells->interval;
            ApplyLimits(result, cells->interval->limits);
            row.partlyScored = !row.error.empty();
        }
    }
    for (std::size_t i = 0; i < checks.passed.entered.size(); ++i) {
        const double value = checks.passed.values[i];
        if (checks.passed.entered[i] && value != std::trunc(value)) {
            ++row.fractionalScores;
        }
    }
}

// Each row goes into just one of the three outcomes, so they add up to rows. An error outranks a
// blank field, and partlyScored counts some of the withError rows again.
void BatchTally::addPlain(const PlainRow& row) {
    ++rows;
    if (row.failedField) {
        ++withError;
        partlyScored += row.partlyScored ? 1 : 0;
    } else {
        ++(row.blankField ? withBlankField : scoredInFull);
    }
    fractionalScores += row.fractionalScores;
}

void BatchTally::add(const BatchRow& row) {
    ++rows;
    if (!row.error.empty()) {
        ++withError;
        partlyScored += row.partlyScored ? 1 : 0;
    } else if (row.blankField) {
        ++withBlankField;
    } else {
        ++scoredInFull;
    }
    fractionalScores += row.fractionalScores;
}

BatchTally& BatchTally::operator+=(const BatchTally& other) {
    rows += other.rows;
    scoredInFull += other.scoredInFull;
    withBlankField += other.withBlankField;
    withError += other.withError;
    partlyScored += other.partlyScored;
    fractionalScores += other.fractionalScores;
    return *this;
}

// Three rows, one of each outcome, with the failed one partly scored and two fractions, give "3
// rows read: 1 scored in full, 1 with a blank field, 1 with an error (1 of them partly scored); 2
// fractional scores cut to whole numbers".
std::string TallyLine(const BatchTally& tally) {
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string line = count(tally.rows, "row", "rows") + " read: " + std::to_string(tally.scoredInFull) +
                       " scored in full, " + std::to_string(tally.withBlankField) + " with a blank field, " +
                       std::to_string(tally.withError) + " with an error";
    if (tally.partlyScored > 0) {
        line += " (" + std::to_string(tally.partlyScored) + " of them partly scored)";
    }
    if (tally.fractionalScores > 0) {
        line += "; " + count(tally.fractionalScores, "fractional score cut to a whole number",
                             "fractional scores cut to whole numbers");
    }
    return line;
}

// Threads asking for the same key wait for one to finish preparing it. If preparing throws, the
// flag stays unset and the next call tries again.
void BatchRowScorer::prepareScoreOnce(const ScoreAt& at, std::size_t key) {
    std::call_once(m_scoresOnce[key], [&] { prepareScore(at, key); });
}

void BatchRowScorer::prepareScore(const ScoreAt& at, std::size_t key) {
    const std::size_t index = m_cacheIndex[at.group][at.slot][key - m_keys[at.group][at.slot].first];
    // Keys that hold the same index share one interval, hence a second flag. The key's flag is
    // taken first and the interval's second, so two threads can't block each other.
    std::call_once(m_cellsOnce[index], [&] { prepareInterval(at, index); });
    ScoreCells& score = m_scores[key];
    score.interval = &m_cells[index];
    score.csvCells = m_csvDelimiter + std::to_string(at.rawScore);
    for (const std::string& cell : score.interval->percent) {
        score.csvCells += m_csvDelimiter;
        score.csvCells += cell;
    }
    // Must come last: a thread that reads true with an acquire load then sees the finished score
    // without going through the flag.
    m_scoresReady[key].store(true, std::memory_order_release);
}

void BatchRowScorer::prepareInterval(const ScoreAt& at, std::size_t index) {
    IntervalCells& cells = m_cells[index];
    SubscaleResult result;
    result.rawScore = at.rawScore;
    // Fills in the counts that PercentileRankCell needs below. The texts serve every key with this
    // index, so scores can share one only if their counts agree.
    ScoreSlotCounts(m_request.scale->norms(at.group), AllSlots[at.slot], result);
    cells.limits = m_intervals.compute(index);
    cells.percent = {PercentileRankCell(result), PercentCell(static_cast<double>(cells.limits.lower) * 100),
                     PercentCell(static_cast<double>(cells.limits.upper) * 100)};
    for (std::size_t w = 0; w < cells.percent.size(); ++w) {
        cells.percentValues[w] = PercentCellValue(cells.percent[w]);
    }
    ++m_computed;
}

namespace {
constexpr int PercentDecimals = 4;
}  // namespace

std::string PercentCell(double percent) {
    return FormatFixed(percent, 0, PercentDecimals, '.');
}

// Takes the digits as one whole number and divides: "97.7250" gives 977250 / 10000 = 97.725. The
// text must therefore have exactly four decimals, and PercentScale must change with
// PercentDecimals. Both operands are exact at this size, so the single division gives the double
// nearest to the printed value.
double PercentCellValue(std::string_view cell) {
    constexpr double PercentScale = 1e4;  // 10 to the PercentDecimals
    long long digits = 0;
    for (const char c : cell) {
        if (c >= '0' && c <= '9') digits = digits * 10 + (c - '0');
    }
    return static_cast<double>(cell.starts_with('-') ? -digits : digits) / PercentScale;
}

std::string PercentileRankCell(const SubscaleResult& result) {
    return PercentileRankText(result, 0, PercentDecimals, '.');
}

// A group stored as a number is read by its digits ("1"); NaN is a blank.
bool BatchRowScorer::readGroup(const StudyCell& cell, WorksheetEntries& entries, std::string& error) const {
    if (!cell.isNumber) return readGroup(cell.text, entries, error);
    return readGroup(std::isnan(cell.number) ? std::string() : StoredNumberText(cell.number), entries, error);
}

// False (with the message) for a group cell that names no group.
bool BatchRowScorer::readGroup(std::string_view cell, WorksheetEntries& entries, std::string& error) const {
    entries.group = m_request.scale->groupNamed(cell);
    // A missing-value code is let through with no group set; scoreFields then decides through
    // CheckGroupChosen whether the scale can do without one.
    if (!entries.group && !IsMissingCode(cell)) {
        error = MessageOneLine(m_request.scale->unknownGroupText(cell));
        return false;
    }
    return true;
}

}  // namespace varnel
