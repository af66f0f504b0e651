/*
 * Builds a scale's norms file by counting a sample of people. The arguments are first checked and
 * turned into a scale's shape; the counter then finds its columns in the header and takes one row
 * per addRow() call, keeping for each group a count per possible raw score of each slot rather
 * than the rows. counted() derives the statistics from these counts without changing them, and
 * BuildNormsFile() writes the result and reads it back. Unfit arguments end in ArgumentRefused, an
 * unfit row or sample in NormsSampleError.
 */
#include "study/NormsSampleCounter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "format/TextWidth.hpp"
#include "norms/NormsFile.hpp"
#include "study/AsciiText.hpp"
#include "study/MissingValues.hpp"
#include "study/StoredNumbers.hpp"
#include "study/Utf8.hpp"

namespace varnel {

namespace {

constexpr std::size_t LongestKey = 32;

ArgumentRecord Record(ArgumentFault fault, std::string given = {}, std::vector<std::string> allowed = {},
                      std::string key = {}, std::string scaleTitle = {}) {
    ArgumentRecord record;
    record.fault = fault;
    record.given = std::move(given);
    record.allowed = std::move(allowed);
    record.key = std::move(key);
    record.scaleTitle = std::move(scaleTitle);
    return record;
}

// Does not return, so a caller may use a value right after the check that refuses it, as
// OwnShape() does with *slot.
[[noreturn]] void Refuse(ArgumentFault fault, std::string given = {}, std::vector<std::string> allowed = {},
                         std::string key = {}, std::string scaleTitle = {}) {
    throw ArgumentRefused(
        Record(fault, std::move(given), std::move(allowed), std::move(key), std::move(scaleTitle)));
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool IsKey(std::string_view key) {
    const auto keyCharacter = [](char c) { return IsAsciiLetterOrDigit(c) || c == '-' || c == '_'; };
    return !key.empty() && IsAsciiLetter(key.front()) && key.size() <= LongestKey &&
           std::all_of(key.begin(), key.end(), keyCharacter);
}

// A control character as a norms file refuses it: C0, DEL, or a C1 control
// (U+0080 to U+009F) in UTF-8.
bool HasControlCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c == 0x7F) return true;
        // U+0080 to U+009F are the byte C2 followed by 80 to 9F; C2 A0 and above pass. The text
        // may still be broken UTF-8 here, so C2 can be its last byte.
        if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F)
            return true;
    }
    return false;
}

bool IsUtf8Text(std::string_view text) {
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = DecodeUtf8(text, at, code);
        // Length 0 marks a malformed sequence and has to end the loop: adding it would leave the
        // position on the same byte for ever.
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool IsName(std::string_view text) {
    return !text.empty() && text.front() != ' ' && text.back() != ' ' && !HasControlCharacter(text) &&
           IsUtf8Text(text);
}

std::vector<SubscaleSlot> PresentSlots(const ScaleDescription& scale) {
    std::vector<SubscaleSlot> slots;
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present) slots.push_back(slot);
    }
    return slots;
}

std::vector<std::string> SlotKeyList(const ScaleDescription& shape) {
    std::vector<std::string> keys;
    for (const SubscaleSlot slot : PresentSlots(shape)) keys.push_back(shape.slot(slot).columnKey);
    return keys;
}

std::optional<SubscaleSlot> SlotKeyed(const ScaleDescription& shape, std::string_view key) {
    for (const SubscaleSlot slot : PresentSlots(shape)) {
        if (ToLowerAscii(shape.slot(slot).columnKey) == ToLowerAscii(key)) return slot;
    }
    return std::nullopt;
}

// A built-in scale's slots, without its groups and texts of its own.
ScaleDescription LikeShape(const NormsBuildArguments& arguments) {
    // The caller has made sure that like is set. Only the field count and the slots are copied;
    // key and title default to the built-in ones with "-own" and " own" added, which keeps the new
    // norms apart from the scale they are modelled on.
    const ScaleDescription& like = DescribeScale(*arguments.like);
    ScaleDescription shape;
    shape.fieldCount = like.fieldCount;
    shape.subscales = like.subscales;
    shape.key = arguments.key.value_or(like.key + "-own");
    shape.title = arguments.title.value_or(like.title + " own");
    return shape;
}

void CheckSlotKey(const std::string& key) {
    if (!IsKey(key)) Refuse(ArgumentFault::NormsSlotKey, key);
}

void CheckSlotName(const std::string& key, const std::string& name) {
    if (!IsName(name)) Refuse(ArgumentFault::NormsSlotName, name, {}, key);
}

// Fills the slots in the order of the arguments: the k-th subscale becomes slot k and, in
// addRow(), the k-th score. Keys are compared only once every slot and the composite are filled,
// and the low-rank keys are looked up after that, when a key can mean one slot only.
ScaleDescription OwnShape(const NormsBuildArguments& arguments) {
    const std::size_t count = arguments.subscales.size();
    if (count < 1 || count > static_cast<std::size_t>(FieldCount)) {
        Refuse(ArgumentFault::NormsSubscaleCount, std::to_string(count));
    }
    ScaleDescription shape;
    shape.fieldCount = static_cast<int>(count);
    // Its range grows with each subscale in the loop, as a composite score is their sum: ranges
    // 0-21 and 1-10 give 1-31. Where no composite is asked for, the sums are discarded below.
    SubscaleDescription& composite = shape.subscales.at(SlotIndex(SubscaleSlot::Composite));
    for (std::size_t k = 0; k < count; ++k) {
        const NormsSubscaleArgument& given = arguments.subscales[k];
        CheckSlotKey(given.key);
        CheckSlotName(given.key, given.name);
        if (given.lowest < 0 || given.highest > HighestNormsRawScore || given.lowest > given.highest) {
            Refuse(ArgumentFault::NormsSubscaleRange,
                   std::to_string(given.lowest) + "-" + std::to_string(given.highest),
                   {"0", std::to_string(HighestNormsRawScore)}, given.key);
        }
        SubscaleDescription& slot = shape.subscales.at(k);
        slot.present = true;
        slot.name = given.name;
        slot.columnKey = given.key;
        slot.lowestScore = given.lowest;
        slot.highestScore = given.highest;
        composite.lowestScore += given.lowest;
        composite.highestScore += given.highest;
    }
    if (arguments.composite) {
        if (count < 2) Refuse(ArgumentFault::NormsSubscaleCount, "1 with a composite");
        CheckSlotKey(arguments.composite->key);
        CheckSlotName(arguments.composite->key, arguments.composite->name);
        composite.present = true;
        composite.name = arguments.composite->name;
        composite.columnKey = arguments.composite->key;
    } else {
        composite = {};
    }
    const std::vector<SubscaleSlot> slots = PresentSlots(shape);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Each key is compared with those before it, the composite's included, so the later of two
        // equal ones is reported. "Dep" and "dep" are equal, since SlotKeyed() ignores case and
        // would find only the first.
        for (std::size_t j = 0; j < i; ++j) {
            const std::string& key = shape.slot(slots[i]).columnKey;
            if (ToLowerAscii(shape.slot(slots[j]).columnKey) == ToLowerAscii(key)) {
                Refuse(ArgumentFault::NormsSlotKeyTwice, key);
            }
        }
    }
    for (const std::string& key : arguments.lowRanksOfConcern) {
        const std::optional<SubscaleSlot> slot = SlotKeyed(shape, TrimBlanks(key));
        if (!slot) Refuse(ArgumentFault::LowRanksKey, key, SlotKeyList(shape));
        shape.subscales.at(SlotIndex(*slot)).lowRanksOfConcern = true;
    }
    if (!arguments.title) Refuse(ArgumentFault::NormsTitleMissing);
    shape.title = *arguments.title;
    if (arguments.key) {
        shape.key = *arguments.key;
    } else {
        // A derived key can fail where the title itself is fine: "21 Items" gives "21-items",
        // which does not start with a letter. It has a fault of its own, apart from that of a key
        // given in the arguments, which NormsShape() checks.
        shape.key = NormsKeyOfTitle(shape.title);
        if (!IsKey(shape.key)) Refuse(ArgumentFault::NormsKeyOfTitle, shape.key, {}, {}, shape.title);
    }
    return shape;
}

// The report's label column holds "TITLE NAME" for every slot.
void CheckTitle(const ScaleDescription& shape) {
    const std::string& title = shape.title;
    if (!IsName(title)) Refuse(ArgumentFault::NormsTitle, title);
    for (const SubscaleSlot slot : PresentSlots(shape)) {
        const std::string label = title + " " + shape.slot(slot).name;
        if (CharacterCount(label) > ReportLabelWidth) {
            Refuse(ArgumentFault::NormsLabelTooWide, title,
                   {label, std::to_string(CharacterCount(label)), std::to_string(ReportLabelWidth)},
                   shape.slot(slot).columnKey);
        }
    }
}

// A score as a person types it: a whole number, written "12" or "12.0".
std::optional<std::int32_t> WholeScore(double value, const SubscaleDescription& slot) {
    // The range is tested before the cast, because converting a double beyond int32's range is
    // undefined; NaN and infinities fail isfinite(). 12.0 gives 12, 12.5 nothing.
    if (!std::isfinite(value) || value != std::trunc(value) || value < slot.lowestScore ||
        value > slot.highestScore) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// A decimal number's text ("12", "-3", "12.00", "1.2e1") as the whole number
// it holds; nothing for any other text, a fraction, or a number of more than
// nine digits (beyond every range of raw scores). Read digit by digit, so
// that no locale and no standard library's number parsing can differ.
std::optional<std::int64_t> WholeNumberText(std::string_view text) {
    constexpr int MostDigits = 9;
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    // The value is held as digits times a power of ten: "12.00" as 1200 and -2, "1.2e1" as 12 and
    // -1 + 1 = 0.
    std::string digits;  // the significant digits, without leading zeros
    int exponent = 0;    // of ten, applied to the digits
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!digits.empty() || c != '0') digits += c;
            if (point) --exponent;  // each digit after the point is a tenth of the one before
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (i == text.size()) return std::nullopt;
        int power = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Capped so that a long row of exponent digits cannot overflow the int.
            power = std::min(power * 10 + (text[i] - '0'), 100000);
        }
        exponent += down ? -power : power;
    }
    if (i != text.size()) return std::nullopt;
    // Moves trailing zeros into the exponent, after which a negative exponent always means a
    // fraction: 12.00 goes from 1200 and -2 to 12 and 0 and passes, while 12.5 stays at 125 and -1
    // and is turned away below.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Zero in any spelling, such as "0", "-0.00" or "0e5", has no digits left.
    if (digits.empty()) return 0;
    if (exponent < 0 || static_cast<long>(digits.size()) + exponent > MostDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    for (int k = 0; k < exponent; ++k) value *= 10;
    return negative ? -value : value;
}

std::optional<std::int32_t> WholeScore(std::string_view cell, const SubscaleDescription& slot) {
    const std::optional<std::int64_t> value = WholeNumberText(TrimBlanks(cell));
    if (!value || *value < slot.lowestScore || *value > slot.highestScore) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// The score with the given rank (1 for the lowest) in the counts.
std::int64_t ScoreAtRank(const std::vector<std::int64_t>& counts, std::int32_t lowest, std::int64_t rank) {
    // Walks the running total: with counts 1, 0, 2 from score 0, ranks 1, 2 and 3 give 0, 2 and 2.
    // A rank above the total would fall through to the highest possible score.
    std::int64_t below = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        below += counts[i];
        if (below >= rank) return lowest + static_cast<std::int64_t>(i);
    }
    return lowest + static_cast<std::int64_t>(counts.size()) - 1;
}

// Mean, median (the middle two averaged), SD with n - 1 (none for one
// person) and the observed range of a sample.
SlotStatistics StatisticsOf(const std::vector<std::int64_t>& counts, std::int32_t lowest) {
    // Works from counts, where counts[i] people scored lowest + i, and needs at least one person:
    // the mean divides by n, and the observed range looks for a filled count. Groups meet this
    // because one is made only for a row that is then counted.
    std::int64_t n = 0;
    double sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        n += counts[i];
        sum += static_cast<double>(counts[i]) * static_cast<double>(lowest + static_cast<std::int64_t>(i));
    }
    SlotStatistics stats;
    const double mean = sum / static_cast<double>(n);
    stats.mean = mean;
    // For an even n the two ranks are the middle pair, for an odd n the same one twice: n = 4
    // reads ranks 2 and 3, n = 5 reads rank 3 both times.
    stats.median = static_cast<double>(ScoreAtRank(counts, lowest, (n + 1) / 2) +
                                       ScoreAtRank(counts, lowest, n / 2 + 1)) /
                   2;
    if (n > 1) {
        double squares = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double deviation = static_cast<double>(lowest + static_cast<std::int64_t>(i)) - mean;
            squares += static_cast<double>(counts[i]) * deviation * deviation;
        }
        stats.sd = std::sqrt(squares / static_cast<double>(n - 1));
    }
    const auto first = std::find_if(counts.begin(), counts.end(), [](std::int64_t c) { return c > 0; });
    const auto last = std::find_if(counts.rbegin(), counts.rend(), [](std::int64_t c) { return c > 0; });
    stats.lowestObserved = lowest + static_cast<std::int32_t>(first - counts.begin());
    // rend() - last is the index of the last filled count plus one, hence the - 1: counts 0, 3, 2,
    // 0 from score 0 give 3 - 1 = 2.
    stats.highestObserved = lowest + static_cast<std::int32_t>(counts.rend() - last) - 1;
    return stats;
}

// Each group's own summary lines, as the HADS lists its females' and males'
// statistics; none where a group's label is too wide for the summary's
// label column.
void AddGroupSummaries(CountedNorms& norms) {
    if (norms.groups.size() < 2) return;
    for (CountedGroup& group : norms.groups) {
        ScaleStatistics statistics{};
        for (const SubscaleSlot slot : PresentSlots(norms.shape)) {
            statistics.at(SlotIndex(slot)) =
                StatisticsOf(group.counts.at(SlotIndex(slot)), norms.shape.slot(slot).lowestScore);
        }
        group.summaryLines = GroupSummaryLinesFor(norms.shape, group.label, statistics);
        if (group.summaryLines.empty()) {
            // All groups or none: lines already made for earlier groups are cleared too, so the
            // summary does not list some and omit others.
            for (CountedGroup& each : norms.groups) each.summaryLines.clear();
            return;
        }
    }
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

}  // namespace

// Lowers ASCII letters, keeps digits and turns each run of other bytes into one dash: "My Scale
// (A)" gives "my-scale-a-". Letters beyond ASCII become dashes too. The result may be no valid
// key, so the caller has to test it with IsKey().
std::string NormsKeyOfTitle(std::string_view title) {
    std::string key;
    bool inRun = false;
    for (const char c : title) {
        if (IsAsciiLetterOrDigit(c)) {
            key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            inRun = false;
        } else if (!inRun) {
            key += '-';
            inRun = true;
        }
    }
    return key;
}

// Takes the slots from a built-in scale or from the arguments' own subscales, and refuses both
// together or neither. Key and title are checked on the finished shape, whichever way it was made;
// the reliabilities and column names come last, as they are matched against its slots.
ScaleDescription NormsShape(const NormsBuildArguments& arguments) {
    if (!arguments.like && arguments.subscales.empty()) Refuse(ArgumentFault::NormsShapeMissing);
    if (arguments.like &&
        (!arguments.subscales.empty() || arguments.composite || !arguments.lowRanksOfConcern.empty())) {
        Refuse(ArgumentFault::NormsShapeTwice);
    }
    ScaleDescription shape = arguments.like ? LikeShape(arguments) : OwnShape(arguments);
    if (!IsKey(shape.key)) Refuse(ArgumentFault::NormsKey, shape.key);
    CheckTitle(shape);
    const std::string scaleTitle = arguments.like ? DescribeScale(*arguments.like).title : shape.title;
    for (const auto& [key, value] : arguments.reliability) {
        if (!SlotKeyed(shape, TrimBlanks(key))) {
            Refuse(ArgumentFault::ReliabilityKey, key, SlotKeyList(shape), {}, scaleTitle);
        }
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(value >= 0 && value <= 1))
            Refuse(ArgumentFault::ReliabilityRange, StoredNumberText(value), {}, key);
    }
    CheckColumnNameMap(arguments.columnNames, shape);
    return shape;
}

// Settles before the first row which columns are read. m_scoreColumns holds each subscale's column
// in field order, which is also the order of the scores addRow() expects; the composite has no
// entry, as it is summed from them.
NormsSampleCounter::NormsSampleCounter(const NormsBuildArguments& arguments,
                                       const std::vector<std::string>& header)
    : m_shape(NormsShape(arguments)), m_header(header), m_groupArgument(arguments.groupColumn) {
    for (const auto& [key, value] : arguments.reliability)
        m_reliability[ToLowerAscii(TrimBlanks(key))] = value;
    const BatchColumns columns = ResolveBatchColumns(header, m_shape, arguments.columnNames);
    for (int k = 0; k < m_shape.fieldCount; ++k) {
        m_scoreColumns.push_back(static_cast<std::size_t>(columns.score.at(static_cast<std::size_t>(k))));
    }
    if (!arguments.groupColumn) return;
    const std::string& asked = *arguments.groupColumn;
    const int group = FindColumn(header, asked);
    if (group < 0) Refuse(ArgumentFault::GroupColumnMissing, asked);
    const std::string& name = header.at(static_cast<std::size_t>(group));
    if (HasControlCharacter(name) || !IsUtf8Text(name)) Refuse(ArgumentFault::GroupColumnControl, asked);
    const auto index = static_cast<std::size_t>(group);
    const bool scoreColumn =
        std::find(m_scoreColumns.begin(), m_scoreColumns.end(), index) != m_scoreColumns.end();
    // The second test catches a column named after a slot but not read as a score, such as the
    // composite's.
    if (scoreColumn || SlotKeyed(m_shape, TrimBlanks(asked))) {
        Refuse(ArgumentFault::GroupColumnIsScore, asked, SlotKeyList(m_shape));
    }
    m_groupColumn = index;
    m_shape.groupingName = std::string(TrimBlanks(name));
}

std::string NormsSampleCounter::columnName(std::size_t column) const {
    return column < m_header.size() ? m_header[column] : std::string();
}

// A row ends counted, left out or in an exception. Nothing is tallied until its scores and its
// group are both settled, so a row that throws adds to no count of scores. Rows are numbered from
// 1, in the order of the calls.
void NormsSampleCounter::addRow(const std::vector<NormsScoreCell>& scores, const NormsGroupCell& group) {
    ++m_rows;
    std::array<std::int32_t, SlotCount> values{};
    bool complete = true;
    for (std::size_t k = 0; k < m_scoreColumns.size(); ++k) {
        const NormsScoreCell& cell = k < scores.size() ? scores[k] : NormsScoreCell{};
        const SubscaleDescription& slot = m_shape.subscales.at(k);
        std::optional<std::int32_t> score;
        std::string shown;
        if (cell.kind == NormsScoreCell::Kind::Missing ||
            (cell.kind == NormsScoreCell::Kind::Text && IsMissingScoreCell(cell.text))) {
            // Goes on to the other scores instead of returning, so an invalid one further along
            // still stops the count, although this row would have been left out.
            complete = false;
            continue;
        }
        if (cell.kind == NormsScoreCell::Kind::Number) {
            if (std::isnan(cell.number)) {
                complete = false;
                continue;
            }
            // NaN was taken as missing above; an infinity gets this far, gives no score and is
            // reported as an error.
            score = WholeScore(cell.number, slot);
            if (!score) shown = StoredNumberText(cell.number);
        } else {
            score = WholeScore(cell.text, slot);
            if (!score) shown = std::string(cell.text);
        }
        if (!score) {
            throw NormsSampleError(
                m_rows, columnName(m_scoreColumns[k]),
                "row " + std::to_string(m_rows) + ", column " + columnName(m_scoreColumns[k]) + ": " +
                    Quoted(shown) + " is not a whole number from " + std::to_string(slot.lowestScore) +
                    " to " + std::to_string(slot.highestScore) + " (the " + slot.name + " scores)");
        }
        values.at(k) = *score;
    }
    if (!complete) {
        ++m_leftOut;
        return;
    }
    // Settled only for a complete row, so a row left out for a blank score makes no group. Without
    // a group column all rows share one unnamed group.
    const std::optional<std::size_t> index = [&]() -> std::optional<std::size_t> {
        if (!m_groupColumn) {
            if (m_groups.empty()) m_groups.emplace_back();
            return 0;
        }
        if (group.missing) return std::nullopt;
        const std::string stored(TrimBlanks(group.code));
        if (IsMissingCode(stored)) return std::nullopt;
        const std::string name = group.label ? std::string(TrimBlanks(*group.label)) : stored;
        // A label that is blank or a missing code leaves the row out; the stored code does not
        // stand in for it.
        if (name.empty() || IsMissingCode(name)) return std::nullopt;
        return groupOf({false, stored, name});
    }();
    if (!index) {
        ++m_leftOut;
        return;
    }
    CountedGroup& tally = m_groups.at(*index);
    // On the group's first person each slot gets one count per possible score, both ends included:
    // 22 for a range of 0-21. All groups thus have counts of equal length, which counted() relies
    // on when it adds them up.
    if (tally.sampleSize == 0 && tally.counts.front().empty()) {
        for (const SubscaleSlot slot : PresentSlots(m_shape)) {
            const SubscaleDescription& described = m_shape.slot(slot);
            tally.counts.at(SlotIndex(slot))
                .assign(static_cast<std::size_t>(described.highestScore - described.lowestScore) + 1, 0);
        }
    }
    const auto composite = SlotIndex(SubscaleSlot::Composite);
    // Fills the composite's entry, 0 until now. This happens for a scale without a composite too,
    // but only present slots are counted below.
    for (std::size_t k = 0; k < m_scoreColumns.size(); ++k) values.at(composite) += values.at(k);
    ++tally.sampleSize;
    for (const SubscaleSlot slot : PresentSlots(m_shape)) {
        const std::size_t i = SlotIndex(slot);
        // The index is the distance from the slot's lowest score: in a range of 1-31, a 9 is count
        // 8.
        ++tally.counts.at(i).at(static_cast<std::size_t>(values.at(i) - m_shape.slot(slot).lowestScore));
    }
    ++m_counted;
}

// The group a row names, made on its first row: `code` is the stored code,
// `label` the name the group goes by (the code itself where it has no label).
std::size_t NormsSampleCounter::groupOf(const NormsGroupCell& cell) {
    // A row joins a group by its name; codes are kept beside it, so several may share a label: 1
    // and 3 both labelled "female" make one group with the codes 1 and 3.
    const std::string code(cell.code);
    const std::string name(cell.label.value_or(cell.code));
    const std::string column = columnName(*m_groupColumn);
    const std::string where = "row " + std::to_string(m_rows) + ", column " + column + ": ";
    for (const std::string& text : {name, code}) {
        if (HasControlCharacter(text)) {
            throw NormsSampleError(
                m_rows, column,
                where + "a group code may not hold control characters (tabs, line breaks, ...)");
        }
        if (!IsUtf8Text(text)) {
            throw NormsSampleError(m_rows, column, where + "a group code must be UTF-8 text");
        }
    }
    // A code that equals its label, case aside, is not listed among the codes, as the label
    // already names the group.
    const bool labelled = cell.label && ToLowerAscii(code) != ToLowerAscii(name);
    // A name or code names one group only, as a case's group is matched: any case.
    const auto names = [](const CountedGroup& group, const std::string& text) {
        const std::string lower = ToLowerAscii(text);
        if (ToLowerAscii(group.label) == lower) return true;
        return std::any_of(group.codes.begin(), group.codes.end(),
                           [&](const std::string& c) { return ToLowerAscii(c) == lower; });
    };
    // Ends at the group with this label or at m_groups.size(), the index a new group gets when it
    // is appended below.
    std::size_t g = 0;
    while (g < m_groups.size() && ToLowerAscii(m_groups[g].label) != ToLowerAscii(name)) ++g;
    const bool isNew = g == m_groups.size();
    const auto listed = [&](const std::string& c) { return ToLowerAscii(c) == ToLowerAscii(code); };
    const bool newCode =
        labelled && (isNew || std::none_of(m_groups[g].codes.begin(), m_groups[g].codes.end(), listed));
    // Only a new group or code can cause a clash, so known pairs skip the search. After code 1
    // labelled "female", a 1 labelled "male" is refused, and so is a 1 without a label, which
    // would open a group called "1".
    if (isNew || newCode) {
        for (std::size_t other = 0; other < m_groups.size(); ++other) {
            if (other == g) continue;
            for (const std::string& text :
                 labelled ? std::vector<std::string>{name, code} : std::vector{name}) {
                if (!names(m_groups[other], text)) continue;
                const std::string shown = labelled ? "the code " + Quoted(code) + " labelled " + Quoted(name)
                                                   : "the code " + Quoted(code);
                throw NormsSampleError(m_rows, column,
                                       where + shown + " would name a group that " + Quoted(text) +
                                           " already names, " + Quoted(m_groups[other].label) +
                                           "; a code or label may name one group only");
            }
        }
    }
    if (isNew) {
        m_groups.emplace_back();
        m_groups.back().label = name;
    }
    if (newCode) m_groups[g].codes.push_back(code);
    return g;
}

CountedNorms NormsSampleCounter::counted() const {
    // Row 0 and an empty column name mark an error of the whole sample, not of one row.
    if (m_groups.empty()) {
        throw NormsSampleError(0, {},
                               "no row has every score" + std::string(m_groupColumn ? " and a group" : "") +
                                   ": there is nothing to count");
    }
    // With a group column there must be two groups or more, so past this point a single group
    // means that no column was asked for.
    if (m_groupColumn && m_groups.size() == 1) {
        Refuse(ArgumentFault::GroupColumnOneGroup, *m_groupArgument, {}, m_groups.front().label);
    }
    for (const CountedGroup& group : m_groups) {
        if (group.sampleSize > LargestNormsSample) {
            throw NormsSampleError(0, {},
                                   "a group of " + std::to_string(group.sampleSize) +
                                       " people is more than a norms file holds, " +
                                       std::to_string(LargestNormsSample));
        }
    }
    CountedNorms norms;
    norms.shape = m_shape;
    if (m_groups.size() < 2) norms.shape.groupingName.clear();
    norms.groups = m_groups;
    if (norms.groups.size() < 2) {
        norms.groups.front().label.clear();
        norms.groups.front().codes.clear();
    }
    AddGroupSummaries(norms);
    for (const SubscaleSlot slot : PresentSlots(m_shape)) {
        const SubscaleDescription& described = m_shape.slot(slot);
        const std::size_t index = SlotIndex(slot);
        // The scale's statistics are those of all groups together. Their counts are added score by
        // score and evaluated as one sample, since the median and SD of the whole cannot be had by
        // averaging those of the groups.
        std::vector<std::int64_t> all(m_groups.front().counts.at(index).size(), 0);
        for (const CountedGroup& group : m_groups) {
            const auto& counts = group.counts.at(index);
            std::transform(all.begin(), all.end(), counts.begin(), all.begin(), std::plus<>());
        }
        SlotStatistics& stats = norms.statistics.at(index);
        stats = StatisticsOf(all, described.lowestScore);
        const auto reliability = m_reliability.find(ToLowerAscii(described.columnKey));
        // Taken from the arguments, not computed from the sample; without an entry the field keeps
        // its default.
        if (reliability != m_reliability.end()) stats.reliability = reliability->second;
    }
    return norms;
}

BuiltNorms BuildNormsFile(const NormsSampleCounter& counter, const std::string& fileName) {
    BuiltNorms built;
    built.text = WriteCountedNorms(counter.counted());
    // The scale handed back is read from the text just written, not taken from the counts, so it
    // is what the file itself yields.
    built.scale = std::make_shared<const ScaleDescription>(ReadNormsFile(built.text, fileName));
    built.rowsCounted = counter.rowsCounted();
    built.rowsLeftOut = counter.rowsLeftOut();
    built.groups = counter.groupCount();
    return built;
}

// Ten rows counted in two groups and two left out give "12 rows read: 10 counted in 2 groups, 2
// left out" and the reason; a single group is not mentioned.
std::string NormsBuildCountLine(const BuiltNorms& built) {
    const std::size_t rows = built.rowsCounted + built.rowsLeftOut;
    std::string line = std::to_string(rows) + (rows == 1 ? " row" : " rows") +
                       " read: " + std::to_string(built.rowsCounted) + " counted";
    if (built.groups > 1) line += " in " + std::to_string(built.groups) + " groups";
    return line + ", " + std::to_string(built.rowsLeftOut) + " left out (a blank or missing score or group)";
}

}  // namespace varnel
