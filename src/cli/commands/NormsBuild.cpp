#include "cli/commands/NormsBuild.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/batch/StatBatch.hpp"
#include "cli/commands/OptionWords.hpp"
#include "format/TextWidth.hpp"
#include "norms/NormsFile.hpp"
#include "norms/NormsFileTexts.hpp"
#include "study/AsciiText.hpp"
#include "study/MissingValues.hpp"

namespace varnel {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t LongestKey = 32;

// The slots a built norms file has: the like scale's subscales and composite.
std::vector<SubscaleSlot> PresentSlots(const ScaleDescription& scale) {
    std::vector<SubscaleSlot> slots;
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present) slots.push_back(slot);
    }
    return slots;
}

// The like scale without its groups: the study's group column, if any, is
// named by --group-column alone.
ScaleDescription Shape(const NormsBuildPlan& plan) {
    ScaleDescription shape = DescribeScale(plan.like);
    shape.groups.resize(1);
    shape.groupingName.clear();
    shape.key = plan.key.value_or(OwnNormsKey(shape));
    shape.title = plan.title.value_or(OwnNormsTitle(shape));
    return shape;
}

bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void CheckKey(const std::string& key) {
    const bool letterFirst =
        !key.empty() && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
    if (!letterFirst || key.size() > LongestKey || !std::all_of(key.begin(), key.end(), IsKeyCharacter)) {
        throw NormsBuildError("--key \"" + key +
                              "\": a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter");
    }
}

// The report's label column holds "TITLE NAME" for every slot.
void CheckTitle(const ScaleDescription& shape) {
    const std::string& title = shape.title;
    if (title.empty() || title.front() == ' ' || title.back() == ' ' || HasControlCharacter(title)) {
        throw NormsBuildError("--title \"" + title +
                              "\": a title is text without blanks at either end or control characters");
    }
    for (const SubscaleSlot slot : PresentSlots(shape)) {
        const std::string label = title + " " + shape.slot(slot).name;
        if (CharacterCount(label) > ReportLabelWidth) {
            throw NormsBuildError(
                "--title \"" + title + "\": \"" + label + "\" is " + std::to_string(CharacterCount(label)) +
                " characters; the report's label column holds " + std::to_string(ReportLabelWidth));
        }
    }
}

std::string SlotKeys(const ScaleDescription& shape) {
    std::vector<std::string> keys;
    for (const SubscaleSlot slot : PresentSlots(shape)) keys.push_back(shape.slot(slot).columnKey);
    return JoinNames(keys);
}

std::optional<SubscaleSlot> SlotKeyed(const ScaleDescription& shape, std::string_view key) {
    for (const SubscaleSlot slot : PresentSlots(shape)) {
        if (ToLowerAscii(shape.slot(slot).columnKey) == ToLowerAscii(key)) return slot;
    }
    return std::nullopt;
}

// One group of the study: the rows whose group cell names it.
struct GroupTally {
    std::string label;
    std::vector<std::string> codes;
    std::int64_t sampleSize = 0;
    std::array<std::vector<std::int64_t>, SlotCount> counts;  // by slot, from its lowest score up
};

struct Columns {
    std::array<int, FieldCount> score{-1, -1, -1};
    int group = -1;
};

Columns FindColumns(const StatTable& study, const ScaleDescription& shape, const NormsBuildPlan& plan) {
    const std::vector<std::string> header = ColumnNames(study);
    Columns columns;
    try {
        columns.score = ResolveBatchColumns(header, shape, plan.columnNames).score;
        if (plan.groupColumn) columns.group = FindColumn(header, *plan.groupColumn);
    } catch (const ArgumentRefused& missing) {
        throw NormsBuildError(OptionWords(missing.record()));
    }
    if (!plan.groupColumn) return columns;
    if (columns.group < 0) {
        throw NormsBuildError("--group-column " + *plan.groupColumn +
                              ": no column of that name in the study");
    }
    if (HasControlCharacter(study.columns[static_cast<std::size_t>(columns.group)].name)) {
        throw NormsBuildError("--group-column " + *plan.groupColumn +
                              ": the column's name, which names the grouping, holds control characters");
    }
    const bool scoreColumn =
        std::find(columns.score.begin(), columns.score.end(), columns.group) != columns.score.end();
    if (scoreColumn || SlotKeyed(shape, TrimBlanks(*plan.groupColumn))) {
        throw NormsBuildError("--group-column " + *plan.groupColumn +
                              ": the group column cannot be one of the subscales' (" + SlotKeys(shape) + ")");
    }
    return columns;
}

// A score as a person types it: a whole number, written "12" or "12.0".
std::optional<std::int32_t> WholeScore(std::string_view cell, const SubscaleDescription& slot) {
    cell = TrimBlanks(cell);
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size() || value != std::trunc(value) ||
        value < slot.lowestScore || value > slot.highestScore) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Reads the study row by row and keeps the tallies.
class StudyCounter {
public:
    StudyCounter(const StatTable& study, const ScaleDescription& shape, const Columns& columns)
        : m_study(study), m_shape(shape), m_columns(columns) {}

    void countAll() {
        for (std::size_t r = 0; r < m_study.rowCount(); ++r) {
            countRow(r);
        }
    }

    std::vector<GroupTally>& groups() { return m_groups; }
    std::size_t used() const { return m_used; }
    std::size_t leftOut() const { return m_leftOut; }

private:
    void countRow(std::size_t r) {
        std::array<std::int32_t, SlotCount> scores{};
        bool complete = true;
        for (int k = 0; k < m_shape.fieldCount; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            const std::optional<std::int32_t> score = readScore(r, slot);
            complete = complete && score.has_value();
            scores[slot] = score.value_or(0);
        }
        const std::optional<std::size_t> group = complete ? readGroup(r) : std::nullopt;
        if (!group) {
            ++m_leftOut;
            return;
        }
        const auto composite = SlotIndex(SubscaleSlot::Composite);
        for (int k = 0; k < m_shape.fieldCount; ++k) scores[composite] += scores[static_cast<std::size_t>(k)];
        GroupTally& tally = m_groups[*group];
        ++tally.sampleSize;
        for (const SubscaleSlot slot : PresentSlots(m_shape)) {
            const std::size_t index = SlotIndex(slot);
            ++tally.counts[index].at(
                static_cast<std::size_t>(scores[index] - m_shape.slot(slot).lowestScore));
        }
        ++m_used;
    }

    // Empty for a blank or missing-coded score; a score that is no whole
    // number within the subscale's range stops the build.
    std::optional<std::int32_t> readScore(std::size_t r, std::size_t field) const {
        const auto column = static_cast<std::size_t>(m_columns.score[field]);
        const std::string cell =
            StatEntryText(m_study, m_study.columns[column], m_study.value(r, column), nullptr);
        if (IsMissingScoreCell(cell)) return std::nullopt;
        const SubscaleDescription& slot = m_shape.subscales[field];
        const std::optional<std::int32_t> score = WholeScore(cell, slot);
        if (!score) {
            throw NormsBuildError(
                "row " + std::to_string(r + 1) + ", column " + m_study.columns[column].name + ": \"" + cell +
                "\" is not a whole number from " + std::to_string(slot.lowestScore) + " to " +
                std::to_string(slot.highestScore) + " (the " + slot.name + " scores)");
        }
        return score;
    }

    // The row's group, made on its first row; empty for a blank or
    // missing-coded group cell. A code labelled in a statistical file ("1"
    // labelled "Female") makes a group named by its label, with the code.
    std::optional<std::size_t> readGroup(std::size_t r) {
        if (m_columns.group < 0) return groupFor("", "", r);
        const auto column = static_cast<std::size_t>(m_columns.group);
        const StatColumn& described = m_study.columns[column];
        const StatValue value = m_study.value(r, column);
        const std::string stored(TrimBlanks(StatEntryText(m_study, described, value, nullptr)));
        if (IsMissingCode(stored)) return std::nullopt;
        const std::string* label = ValueLabel(m_study, described, value);
        const std::string name = label != nullptr ? std::string(TrimBlanks(*label)) : stored;
        if (name.empty() || IsMissingCode(name)) return std::nullopt;
        return groupFor(name, label != nullptr && ToLowerAscii(stored) != ToLowerAscii(name) ? stored : "",
                        r);
    }

    std::size_t groupFor(const std::string& name, const std::string& code, std::size_t r) {
        for (const std::string& text : {name, code}) {
            if (HasControlCharacter(text)) {
                throw NormsBuildError(
                    "row " + std::to_string(r + 1) + ", column " +
                    m_study.columns[static_cast<std::size_t>(m_columns.group)].name +
                    ": a group code may not hold control characters (tabs, line breaks, ...)");
            }
        }
        std::size_t g = 0;
        while (g < m_groups.size() && ToLowerAscii(m_groups[g].label) != ToLowerAscii(name)) ++g;
        if (g == m_groups.size()) m_groups.push_back(newGroup(name));
        std::vector<std::string>& codes = m_groups[g].codes;
        const auto listed = [&](const std::string& c) { return ToLowerAscii(c) == ToLowerAscii(code); };
        if (!code.empty() && std::none_of(codes.begin(), codes.end(), listed)) codes.push_back(code);
        return g;
    }

    GroupTally newGroup(const std::string& label) const {
        GroupTally tally;
        tally.label = label;
        for (const SubscaleSlot slot : PresentSlots(m_shape)) {
            const SubscaleDescription& described = m_shape.slot(slot);
            tally.counts[SlotIndex(slot)].assign(
                static_cast<std::size_t>(described.highestScore - described.lowestScore) + 1, 0);
        }
        return tally;
    }

    const StatTable& m_study;
    const ScaleDescription& m_shape;
    Columns m_columns;
    std::vector<GroupTally> m_groups;
    std::size_t m_used = 0;
    std::size_t m_leftOut = 0;
};

// The score with the given rank (1 for the lowest) in the counts.
std::int64_t ScoreAtRank(const std::vector<std::int64_t>& counts, std::int32_t lowest, std::int64_t rank) {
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
    std::int64_t n = 0;
    double sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        n += counts[i];
        sum += static_cast<double>(counts[i]) * static_cast<double>(lowest + static_cast<std::int64_t>(i));
    }
    SlotStatistics stats;
    const double mean = sum / static_cast<double>(n);
    stats.mean = mean;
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
    stats.highestObserved = lowest + static_cast<std::int32_t>(counts.rend() - last) - 1;
    return stats;
}

Json Subscales(const ScaleDescription& shape) {
    Json list = Json::array();
    for (int k = 0; k < shape.fieldCount; ++k) {
        const SubscaleDescription& slot = shape.subscales[static_cast<std::size_t>(k)];
        Json object;
        object["name"] = slot.name;
        object["key"] = slot.columnKey;
        object["lowest"] = slot.lowestScore;
        object["highest"] = slot.highestScore;
        if (slot.lowRanksOfConcern) object["lowRanksOfConcern"] = true;
        list.push_back(std::move(object));
    }
    return list;
}

// Each group's own summary lines, as the HADS lists its females' and males'
// statistics; none where a group's label is too wide for the summary's
// label column.
std::vector<std::vector<std::string>> GroupSummaries(const ScaleDescription& shape,
                                                     const std::vector<GroupTally>& groups) {
    std::vector<std::vector<std::string>> summaries;
    if (groups.size() < 2) return summaries;
    for (const GroupTally& group : groups) {
        ScaleStatistics statistics{};
        for (const SubscaleSlot slot : PresentSlots(shape)) {
            statistics.at(SlotIndex(slot)) =
                StatisticsOf(group.counts[SlotIndex(slot)], shape.slot(slot).lowestScore);
        }
        summaries.push_back(GroupSummaryLinesFor(shape, group.label, statistics));
        if (summaries.back().empty()) return {};
    }
    return summaries;
}

Json Groups(const ScaleDescription& shape, const std::vector<GroupTally>& groups) {
    const std::vector<std::vector<std::string>> summaries = GroupSummaries(shape, groups);
    Json list = Json::array();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const GroupTally& group = groups[g];
        Json object;
        if (groups.size() > 1) {
            object["label"] = group.label;
            if (!group.codes.empty()) object["codes"] = group.codes;
        }
        object["sampleSize"] = group.sampleSize;
        Json counts;
        for (const SubscaleSlot slot : PresentSlots(shape)) {
            counts[shape.slot(slot).columnKey] = group.counts[SlotIndex(slot)];
        }
        object["counts"] = std::move(counts);
        if (!summaries.empty()) object["summary"] = summaries[g];
        list.push_back(std::move(object));
    }
    return list;
}

Json Statistics(const ScaleDescription& shape, const std::vector<GroupTally>& groups,
                const NormsBuildPlan& plan) {
    Json object;
    for (const SubscaleSlot slot : PresentSlots(shape)) {
        const SubscaleDescription& described = shape.slot(slot);
        std::vector<std::int64_t> all(groups.front().counts[SlotIndex(slot)].size(), 0);
        for (const GroupTally& group : groups) {
            const auto& counts = group.counts[SlotIndex(slot)];
            std::transform(all.begin(), all.end(), counts.begin(), all.begin(), std::plus<>());
        }
        const SlotStatistics stats = StatisticsOf(all, described.lowestScore);
        Json slotObject;
        slotObject["mean"] = *stats.mean;
        slotObject["median"] = *stats.median;
        if (stats.sd) slotObject["sd"] = *stats.sd;
        slotObject["lowestObserved"] = *stats.lowestObserved;
        slotObject["highestObserved"] = *stats.highestObserved;
        const auto reliability = plan.reliability.find(ToLowerAscii(described.columnKey));
        if (reliability != plan.reliability.end()) slotObject["reliability"] = reliability->second;
        object[described.columnKey] = std::move(slotObject);
    }
    return object;
}

}  // namespace

std::string OwnNormsKey(const ScaleDescription& like) {
    return like.key + "-own";
}

std::string OwnNormsTitle(const ScaleDescription& like) {
    return like.title + " own";
}

void CheckNormsBuildPlan(const NormsBuildPlan& plan) {
    const ScaleDescription shape = Shape(plan);
    CheckKey(shape.key);
    CheckTitle(shape);
    for (const auto& [key, value] : plan.reliability) {
        if (!SlotKeyed(shape, key)) {
            throw NormsBuildError("--reliability " + key + ": the " + DescribeScale(plan.like).title +
                                  " has no such subscale; its keys are " + SlotKeys(shape));
        }
        if (!(value >= 0 && value <= 1)) {
            throw NormsBuildError("--reliability " + key + ": a reliability is a number from 0 to 1");
        }
    }
    try {
        CheckColumnNameMap(plan.columnNames, shape);
    } catch (const ArgumentRefused& wrong) {
        throw NormsBuildError(OptionWords(wrong.record()));
    }
}

BuiltNorms BuildNorms(const StatTable& study, const NormsBuildPlan& plan) {
    const ScaleDescription shape = Shape(plan);
    const Columns columns = FindColumns(study, shape, plan);
    StudyCounter counter(study, shape, columns);
    counter.countAll();
    const std::vector<GroupTally>& groups = counter.groups();
    if (groups.empty()) {
        throw NormsBuildError("no row has every score" + std::string(plan.groupColumn ? " and a group" : "") +
                              ": there is nothing to count");
    }
    if (plan.groupColumn && groups.size() == 1) {
        throw NormsBuildError("--group-column " + *plan.groupColumn +
                              ": every row counted is in the one group \"" + groups.front().label +
                              "\"; groups need two or more (leave out --group-column)");
    }
    for (const GroupTally& group : groups) {
        if (group.sampleSize > LargestNormsSample) {
            throw NormsBuildError("a group of " + std::to_string(group.sampleSize) +
                                  " people is more than a norms file holds, " +
                                  std::to_string(LargestNormsSample));
        }
    }
    Json root;
    root["format"] = std::string(NormsFileFormat);
    root["key"] = shape.key;
    root["title"] = shape.title;
    root["subscales"] = Subscales(shape);
    if (shape.composite().present) {
        root["composite"] = {{"name", shape.composite().name}, {"key", shape.composite().columnKey}};
    }
    if (groups.size() > 1) {
        const std::string& column = study.columns[static_cast<std::size_t>(columns.group)].name;
        root["grouping"] = {{"name", std::string(TrimBlanks(column))}};
    }
    root["groups"] = Groups(shape, groups);
    root["statistics"] = Statistics(shape, groups, plan);
    BuiltNorms built;
    built.text = LayOutAsNormsFile(root.dump(-1, ' ', false, Json::error_handler_t::replace));
    built.rowsUsed = counter.used();
    built.rowsLeftOut = counter.leftOut();
    built.groups = groups.size();
    return built;
}

}  // namespace varnel
