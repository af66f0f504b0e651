// Reading a norms file. The reader is strict: a member it does not know, a
// count out of place or a text that would break the report's columns is
// refused with the JSON pointer of the place, so that a typo never turns
// silently into other norms. One function per level of the file.
#include "norms/NormsFile.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "norms/NormsFileTexts.hpp"

namespace varnel {
namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the reader; ReadNormsFile adds the file's name.
struct Refusal {
    std::string pointer;
    std::string reason;
};

[[noreturn]] void Refuse(std::string pointer, std::string reason) {
    throw Refusal{std::move(pointer), std::move(reason)};
}

std::string Child(const std::string& pointer, std::string_view key) {
    std::string child = pointer + "/";
    for (const char c : key) {
        if (c == '~') {
            child += "~0";
        } else if (c == '/') {
            child += "~1";
        } else {
            child += c;
        }
    }
    return child;
}

std::string Child(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// A value as a message shows it: short, on one line, in ASCII.
std::string Shown(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    std::string text = value.dump(-1, ' ', true);
    constexpr std::size_t Longest = 40;
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    return text;
}

std::string Quoted(std::string_view text) {
    return Shown(Json(std::string(text)));
}

std::string Joined(std::initializer_list<std::string_view> names) {
    std::string joined;
    for (const std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
    return joined;
}

std::string Thousands(std::int64_t value) {
    std::string digits = std::to_string(value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

// Members ------------------------------------------------------------------

void CheckMembers(const Json& object, const std::string& pointer, std::string_view what,
                  std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Refuse(Child(pointer, key),
                   "unknown member " + Quoted(key) + "; " + std::string(what) + " has " + Joined(allowed));
        }
    }
}

const Json& Object(const Json& value, const std::string& pointer, std::string_view what) {
    if (!value.is_object()) Refuse(pointer, std::string(what) + " is an object, not " + Shown(value));
    return value;
}

const Json& Array(const Json& value, const std::string& pointer, std::string_view what) {
    if (!value.is_array()) Refuse(pointer, std::string(what) + " is a list, not " + Shown(value));
    return value;
}

const Json* Optional(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json& Required(const Json& object, const std::string& pointer, std::string_view key) {
    const Json* value = Optional(object, key);
    if (value == nullptr) Refuse(Child(pointer, key), "missing");
    return *value;
}

// Values -------------------------------------------------------------------

bool IsControl(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    return c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

std::string Text(const Json& value, const std::string& pointer) {
    if (!value.is_string()) Refuse(pointer, "must be text, not " + Shown(value));
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsControl(text, at))
            Refuse(pointer, "a text may not hold control characters (tabs, line breaks, ...)");
    }
    return text;
}

// A text that names something: not empty, no blanks at either end.
std::string Name(const Json& value, const std::string& pointer) {
    std::string text = Text(value, pointer);
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
        Refuse(pointer, "must be a name without blanks at either end, not " + Shown(value));
    }
    return text;
}

// Scale and column keys become option values and column names.
std::string Key(const Json& value, const std::string& pointer) {
    const std::string text = Text(value, pointer);
    const auto keyCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    };
    constexpr std::size_t Longest = 32;
    const bool letterFirst =
        !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
    if (!letterFirst || text.size() > Longest || !std::all_of(text.begin(), text.end(), keyCharacter)) {
        Refuse(pointer,
               "a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter, not " + Shown(value));
    }
    return text;
}

// Whole numbers may be written 3 or 3.0 (some tools write every number with a
// decimal point); 3.5 is refused. `rule` says what is wanted.
std::int64_t Whole(const Json& value, const std::string& pointer, std::int64_t lowest, std::int64_t highest,
                   std::string_view rule) {
    const auto refuse = [&] { Refuse(pointer, std::string(rule) + ", not " + Shown(value)); };
    if (value.is_number_integer()) {
        // Unsigned values above the signed range are out of any range here.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
            refuse();
        const auto whole = value.get<std::int64_t>();
        if (whole < lowest || whole > highest) refuse();
        return whole;
    }
    if (value.is_number_float()) {
        // The upper test keeps the conversion defined where `highest` is the largest int64.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(lowest) ||
            number >= static_cast<double>(highest) + 1.0) {
            refuse();
        }
        return static_cast<std::int64_t>(number);
    }
    refuse();
    return 0;  // not reached: refuse() throws
}

double Number(const Json& value, const std::string& pointer, double lowest, double highest,
              std::string_view rule) {
    if (!value.is_number() || value.get<double>() < lowest || value.get<double>() > highest) {
        Refuse(pointer, std::string(rule) + ", not " + Shown(value));
    }
    return value.get<double>();
}

bool Boolean(const Json& value, const std::string& pointer) {
    if (!value.is_boolean()) Refuse(pointer, "must be true or false, not " + Shown(value));
    return value.get<bool>();
}

std::int32_t RawScore(const Json& value, const std::string& pointer) {
    return static_cast<std::int32_t>(
        Whole(value, pointer, 0, HighestNormsRawScore,
              "a raw score must be a whole number from 0 to " + std::to_string(HighestNormsRawScore)));
}

std::int32_t SampleSize(const Json& value, const std::string& pointer) {
    return static_cast<std::int32_t>(
        Whole(value, pointer, 1, LargestNormsSample,
              "a sample size must be a whole number from 1 to " + Thousands(LargestNormsSample)));
}

// Lines the report prints as they stand.
std::vector<std::string> ReportLines(const Json& value, const std::string& pointer) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < Array(value, pointer, "a list of lines").size(); ++i) {
        const std::string at = Child(pointer, i);
        lines.push_back(Text(value[i], at));
        const std::size_t width = CharacterCount(lines.back());
        if (width > ReportLineWidth) {
            Refuse(at, "a line of " + std::to_string(width) + " characters; the report's lines hold " +
                           std::to_string(ReportLineWidth));
        }
    }
    return lines;
}

// Subscales and the composite ----------------------------------------------

SubscaleDescription ReadSubscale(const Json& object, const std::string& pointer,
                                 const ScaleDescription& scale) {
    CheckMembers(Object(object, pointer, "a subscale"), pointer, "a subscale",
                 {"name", "key", "lowest", "highest", "caption", "rangeMessage", "lowRanksOfConcern"});
    SubscaleDescription slot;
    slot.present = true;
    slot.name = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    slot.columnKey = Key(Required(object, pointer, "key"), Child(pointer, "key"));
    slot.lowestScore = RawScore(Required(object, pointer, "lowest"), Child(pointer, "lowest"));
    slot.highestScore = RawScore(Required(object, pointer, "highest"), Child(pointer, "highest"));
    if (slot.lowestScore > slot.highestScore) {
        Refuse(Child(pointer, "lowest"), "the lowest score, " + std::to_string(slot.lowestScore) +
                                             ", is above the highest, " + std::to_string(slot.highestScore));
    }
    const Json* caption = Optional(object, "caption");
    slot.caption =
        caption ? Text(*caption, Child(pointer, "caption")) : CaptionFor(scale.sampleName, slot.name);
    const Json* message = Optional(object, "rangeMessage");
    slot.rangeMessage = message ? Text(*message, Child(pointer, "rangeMessage"))
                                : RangeMessageFor(scale.title, slot.lowestScore, slot.highestScore);
    const Json* lowRanks = Optional(object, "lowRanksOfConcern");
    slot.lowRanksOfConcern = lowRanks && Boolean(*lowRanks, Child(pointer, "lowRanksOfConcern"));
    return slot;
}

void ReadSubscales(const Json& list, const std::string& pointer, ScaleDescription& scale) {
    const std::size_t count = Array(list, pointer, "the subscales").size();
    if (count < 1 || count > static_cast<std::size_t>(FieldCount)) {
        Refuse(pointer,
               "a scale has 1 to " + std::to_string(FieldCount) + " subscales, not " + std::to_string(count));
    }
    for (std::size_t i = 0; i < count; ++i)
        scale.subscales.at(i) = ReadSubscale(list[i], Child(pointer, i), scale);
    scale.fieldCount = static_cast<int>(count);
}

// The composite's range is the sum of its parts'; a file may state it, and
// then it must agree.
void ReadComposite(const Json& object, const std::string& pointer, ScaleDescription& scale) {
    CheckMembers(Object(object, pointer, "the composite"), pointer, "the composite",
                 {"name", "key", "lowest", "highest", "lowRanksOfConcern"});
    if (scale.fieldCount < 2) Refuse(pointer, "a composite sums two subscales or more; this scale has one");
    SubscaleDescription composite;
    composite.present = true;
    composite.name = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    composite.columnKey = Key(Required(object, pointer, "key"), Child(pointer, "key"));
    for (std::size_t k = 0; k < static_cast<std::size_t>(scale.fieldCount); ++k) {
        composite.lowestScore += scale.subscales.at(k).lowestScore;
        composite.highestScore += scale.subscales.at(k).highestScore;
    }
    for (const auto& [member, sum] :
         {std::pair{"lowest", composite.lowestScore}, std::pair{"highest", composite.highestScore}}) {
        const Json* stated = Optional(object, member);
        if (stated != nullptr && !(stated->is_number() && stated->get<double>() == sum)) {
            Refuse(Child(pointer, member), "the composite's " + std::string(member) +
                                               " score is the sum of its " + "subscales' " + member +
                                               " scores, " + std::to_string(sum) + ", not " + Shown(*stated));
        }
    }
    const Json* lowRanks = Optional(object, "lowRanksOfConcern");
    composite.lowRanksOfConcern = lowRanks && Boolean(*lowRanks, Child(pointer, "lowRanksOfConcern"));
    scale.subscales.at(SlotIndex(SubscaleSlot::Composite)) = composite;
}

std::string SlotPointer(SubscaleSlot slot) {
    return slot == SubscaleSlot::Composite ? "/composite" : Child("/subscales", SlotIndex(slot));
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Column names are matched regardless of case, so keys must differ in more than case.
void CheckSlots(const ScaleDescription& scale) {
    const std::size_t titleWidth = CharacterCount(scale.title);
    if (titleWidth + 2 > ReportLabelWidth) {
        Refuse("/title", "a title of " + std::to_string(titleWidth) +
                             " characters leaves no room for a name in the " + "report's label column of " +
                             std::to_string(ReportLabelWidth));
    }
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = scale.slot(slot);
        if (!described.present) continue;
        const std::size_t width = titleWidth + 1 + CharacterCount(described.name);
        if (width > ReportLabelWidth) {
            Refuse(SlotPointer(slot) + "/name",
                   "\"" + scale.title + " " + described.name + "\" is " + std::to_string(width) +
                       " characters; the report's label column holds " + std::to_string(ReportLabelWidth));
        }
        for (const SubscaleSlot earlier : AllSlots) {
            if (earlier == slot) break;
            if (scale.slot(earlier).present &&
                LowerAscii(scale.slot(earlier).columnKey) == LowerAscii(described.columnKey)) {
                Refuse(SlotPointer(slot) + "/key", "the key " + Quoted(described.columnKey) +
                                                       " is already used by " + SlotPointer(earlier));
            }
        }
    }
}

// The slot whose column key is `key`, if any.
std::optional<SubscaleSlot> SlotKeyed(const ScaleDescription& scale, std::string_view key) {
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present && scale.slot(slot).columnKey == key) return slot;
    }
    return std::nullopt;
}

std::string SlotKeys(const ScaleDescription& scale) {
    std::string keys;
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present) keys += (keys.empty() ? "" : ", ") + scale.slot(slot).columnKey;
    }
    return keys;
}

// An object with one member per slot, named by its key.
template <typename ReadSlot>
void ForEachSlotMember(const Json& object, const std::string& pointer, std::string_view what,
                       const ScaleDescription& scale, bool everySlot, ReadSlot readSlot) {
    for (const auto& [key, value] : Object(object, pointer, what).items()) {
        if (!SlotKeyed(scale, key)) {
            Refuse(Child(pointer, key), "no subscale has this key; the keys are " + SlotKeys(scale));
        }
    }
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = scale.slot(slot);
        if (!described.present) continue;
        const Json* value = Optional(object, described.columnKey);
        if (value != nullptr) {
            readSlot(slot, *value, Child(pointer, described.columnKey));
        } else if (everySlot) {
            Refuse(Child(pointer, described.columnKey), "missing");
        }
    }
}

// Groups -------------------------------------------------------------------

// A slot's counts from its lowest score up; below it the table holds zeros.
void ReadCounts(const Json& list, const std::string& pointer, const SubscaleDescription& slot,
                ScaleNorms& norms, std::size_t index) {
    const auto wanted = static_cast<std::size_t>(slot.highestScore - slot.lowestScore) + 1;
    if (Array(list, pointer, "a slot's counts").size() != wanted) {
        Refuse(pointer, std::to_string(list.size()) + " counts; the scores " +
                            std::to_string(slot.lowestScore) + " to " + std::to_string(slot.highestScore) +
                            " need " + std::to_string(wanted) + ", one for each score");
    }
    std::vector<double>& counts = norms.frequencies.at(index);
    counts.assign(static_cast<std::size_t>(slot.highestScore) + 1, 0.0);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::string at = Child(pointer, i);
        const std::int64_t count = Whole(list[i], at, 0, std::numeric_limits<std::int64_t>::max(),
                                         "a count must be a whole number of 0 or more");
        // Keeps the sum far from overflow, too.
        if (count > norms.sampleSize) {
            Refuse(at, "a count of " + std::to_string(count) + " is more than the group's sample size, " +
                           std::to_string(norms.sampleSize));
        }
        counts.at(static_cast<std::size_t>(slot.lowestScore) + i) = static_cast<double>(count);
        sum += count;
    }
    if (sum != norms.sampleSize) {
        Refuse(pointer, "the counts add up to " + std::to_string(sum) +
                            ", not to the group's sample size of " + std::to_string(norms.sampleSize));
    }
    norms.present.at(index) = true;
    norms.lowestScore.at(index) = slot.lowestScore;
    norms.highestScore.at(index) = slot.highestScore;
}

NormGroup ReadGroup(const Json& object, const std::string& pointer, const ScaleDescription& scale,
                    bool grouped) {
    if (grouped) {
        CheckMembers(Object(object, pointer, "a group"), pointer, "a group",
                     {"label", "codes", "sampleSize", "counts", "summary"});
    } else {
        CheckMembers(Object(object, pointer, "a group"), pointer,
                     "the one group of a scale without \"grouping\"", {"sampleSize", "counts", "summary"});
    }
    NormGroup group;
    if (grouped) {
        group.label = Name(Required(object, pointer, "label"), Child(pointer, "label"));
        if (const Json* codes = Optional(object, "codes")) {
            const std::string at = Child(pointer, "codes");
            for (std::size_t i = 0; i < Array(*codes, at, "the codes").size(); ++i) {
                group.codes.push_back(Name((*codes)[i], Child(at, i)));
            }
        }
    }
    group.norms.sampleSize =
        SampleSize(Required(object, pointer, "sampleSize"), Child(pointer, "sampleSize"));
    ForEachSlotMember(Required(object, pointer, "counts"), Child(pointer, "counts"), "a group's counts",
                      scale, true, [&](SubscaleSlot slot, const Json& counts, const std::string& at) {
                          ReadCounts(counts, at, scale.slot(slot), group.norms, SlotIndex(slot));
                      });
    if (const Json* summary = Optional(object, "summary")) {
        group.summaryLines = ReportLines(*summary, Child(pointer, "summary"));
    }
    return group;
}

// Labels and codes are matched regardless of case, as a case's group is:
// none may name two groups, and no code is listed twice (a group's label may
// be among its own codes).
void CheckGroupNames(const ScaleDescription& scale) {
    for (std::size_t g = 0; g < scale.groups.size(); ++g) {
        const NormGroup& group = scale.groups[g];
        const std::string pointer = Child("/groups", g);
        const auto check = [&](const std::string& name, const std::string& at) {
            const std::size_t first = scale.groupNamed(name).value_or(g);
            if (first != g)
                Refuse(at, Quoted(name) + " already names the group " + Quoted(scale.groups[first].label));
        };
        check(group.label, Child(pointer, "label"));
        for (std::size_t i = 0; i < group.codes.size(); ++i) {
            const std::string at = Child(Child(pointer, "codes"), i);
            check(group.codes[i], at);
            for (std::size_t j = 0; j < i; ++j) {
                if (LowerAscii(group.codes[j]) == LowerAscii(group.codes[i]))
                    Refuse(at, "this code is listed twice");
            }
        }
    }
}

void ReadGroups(const Json& list, const std::string& pointer, const Json* grouping, ScaleDescription& scale) {
    const std::size_t count = Array(list, pointer, "the groups").size();
    if (count == 0) Refuse(pointer, "a scale has at least one group");
    if (count > 1 && grouping == nullptr) {
        Refuse(pointer,
               std::to_string(count) + " groups need a \"grouping\" member that says how a case names one");
    }
    if (count == 1 && grouping != nullptr)
        Refuse("/grouping", "a grouping needs 2 groups or more; there is one");
    for (std::size_t g = 0; g < count; ++g) {
        scale.groups.push_back(ReadGroup(list[g], Child(pointer, g), scale, grouping != nullptr));
    }
    CheckGroupNames(scale);
}

void ReadGrouping(const Json& object, const std::string& pointer, ScaleDescription& scale) {
    CheckMembers(Object(object, pointer, "the grouping"), pointer, "the grouping",
                 {"name", "default", "missingMessage", "unknownMessage"});
    scale.groupingName = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present &&
            LowerAscii(scale.slot(slot).columnKey) == LowerAscii(scale.groupingName)) {
            Refuse(Child(pointer, "name"),
                   "the grouping's column would be named as the key of " + SlotPointer(slot));
        }
    }
    if (const Json* fallback = Optional(object, "default")) {
        const std::string at = Child(pointer, "default");
        scale.defaultGroup = scale.groupNamed(Text(*fallback, at));
        if (!scale.defaultGroup) Refuse(at, Shown(*fallback) + " names no group");
    }
    const Json* missing = Optional(object, "missingMessage");
    scale.groupMissingMessage = missing ? Text(*missing, Child(pointer, "missingMessage"))
                                        : GroupMissingMessageFor(scale.groupingName, scale.title);
    const Json* unknown = Optional(object, "unknownMessage");
    scale.unknownGroupMessage = unknown ? Text(*unknown, Child(pointer, "unknownMessage"))
                                        : UnknownGroupMessageFor(scale.groupingName, scale.groups);
}

// Summary statistics --------------------------------------------------------

SlotStatistics ReadSlotStatistics(const Json& object, const std::string& pointer,
                                  const SubscaleDescription& slot) {
    CheckMembers(Object(object, pointer, "a slot's statistics"), pointer, "a slot's statistics",
                 {"mean", "median", "sd", "reliability", "lowestObserved", "highestObserved"});
    const double lowest = slot.lowestScore;
    const double highest = slot.highestScore;
    const std::string inRange =
        " within the scores " + std::to_string(slot.lowestScore) + " to " + std::to_string(slot.highestScore);
    SlotStatistics stats;
    const auto number = [&](std::string_view member, double low, double high, const std::string& rule) {
        const Json* value = Optional(object, member);
        return value ? std::optional(Number(*value, Child(pointer, member), low, high, rule)) : std::nullopt;
    };
    stats.mean = number("mean", lowest, highest, "a mean must be a number" + inRange);
    stats.median = number("median", lowest, highest, "a median must be a number" + inRange);
    stats.sd = number("sd", 0, highest - lowest,
                      "a standard deviation must be a number from 0 to " +
                          std::to_string(slot.highestScore - slot.lowestScore));
    stats.reliability = number("reliability", 0, 1, "a reliability must be a number from 0 to 1");
    for (const auto& [member, bound] : {std::pair{"lowestObserved", &stats.lowestObserved},
                                        std::pair{"highestObserved", &stats.highestObserved}}) {
        if (const Json* value = Optional(object, member)) {
            *bound = static_cast<std::int32_t>(Whole(*value, Child(pointer, member), slot.lowestScore,
                                                     slot.highestScore,
                                                     "an observed score must be a whole number" + inRange));
        }
    }
    if (stats.lowestObserved.value_or(slot.lowestScore) > stats.highestObserved.value_or(slot.highestScore)) {
        Refuse(Child(pointer, "lowestObserved"), "the lowest observed score is above the highest");
    }
    return stats;
}

std::int64_t SummarySampleSize(const ScaleDescription& scale) {
    if (scale.publishedSampleSize > 0) return scale.publishedSampleSize;
    std::int64_t sum = 0;
    for (const NormGroup& group : scale.groups) sum += group.norms.sampleSize;
    return sum;
}

// The published lines where the file gives them, else lines built from its statistics.
void ReadSummary(const Json& root, ScaleDescription& scale) {
    ScaleStatistics statistics;
    if (const Json* given = Optional(root, "statistics")) {
        ForEachSlotMember(*given, "/statistics", "the statistics", scale, false,
                          [&](SubscaleSlot slot, const Json& value, const std::string& at) {
                              statistics.at(SlotIndex(slot)) =
                                  ReadSlotStatistics(value, at, scale.slot(slot));
                          });
    }
    if (const Json* summary = Optional(root, "summary")) {
        scale.summaryLines = ReportLines(*summary, "/summary");
        return;
    }
    // A title fits the label column and every number its column, so these lines fit the report.
    scale.summaryLines = SummaryLinesFor(scale, statistics, SummarySampleSize(scale));
}

// The scale ------------------------------------------------------------------

ScaleDescription ReadScale(const Json& root) {
    CheckMembers(
        Object(root, "", "a norms file"), "", "a norms file",
        {"format", "key", "title", "selectorItem", "sampleName", "subscales", "composite", "grouping",
         "groups", "statistics", "publishedSampleSize", "summary", "reportNote", "citation"});
    const Json& format = Required(root, "", "format");
    if (!format.is_string() || format.get_ref<const std::string&>() != NormsFileFormat) {
        Refuse("/format", "must be \"" + std::string(NormsFileFormat) + "\", not " + Shown(format));
    }
    ScaleDescription scale;
    scale.key = Key(Required(root, "", "key"), "/key");
    scale.title = Name(Required(root, "", "title"), "/title");
    const Json* selectorItem = Optional(root, "selectorItem");
    scale.selectorItem = selectorItem ? Name(*selectorItem, "/selectorItem") : scale.title;
    const Json* sampleName = Optional(root, "sampleName");
    scale.sampleName = sampleName ? Name(*sampleName, "/sampleName") : scale.title;
    ReadSubscales(Required(root, "", "subscales"), "/subscales", scale);
    if (const Json* composite = Optional(root, "composite")) ReadComposite(*composite, "/composite", scale);
    CheckSlots(scale);
    const Json* grouping = Optional(root, "grouping");
    if (grouping != nullptr) Object(*grouping, "/grouping", "the grouping");
    ReadGroups(Required(root, "", "groups"), "/groups", grouping, scale);
    if (grouping != nullptr) ReadGrouping(*grouping, "/grouping", scale);
    if (const Json* published = Optional(root, "publishedSampleSize")) {
        scale.publishedSampleSize = SampleSize(*published, "/publishedSampleSize");
    }
    ReadSummary(root, scale);
    if (const Json* note = Optional(root, "reportNote")) scale.reportNote = ReportLines(*note, "/reportNote");
    if (const Json* citation = Optional(root, "citation"))
        scale.citation = ReportLines(*citation, "/citation");
    return scale;
}

// Parsing ----------------------------------------------------------------------

// JSON leaves a repeated member to the reader (the last one would win
// silently); the parser's callback refuses it, keeping the path to say where.
class RepeatedMemberCheck {
public:
    bool operator()(int /*depth*/, Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                m_levels.push_back({event == Json::parse_event_t::array_start, 0, {}, {}});
                break;
            case Json::parse_event_t::key: {
                Level& level = m_levels.back();
                level.key = parsed.get<std::string>();
                if (!level.keys.insert(level.key).second) Refuse(pointer(), "this member appears twice");
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                m_levels.pop_back();
                elementRead();
                break;
            case Json::parse_event_t::value:
                elementRead();
                break;
        }
        return true;
    }

private:
    struct Level {
        bool array;
        std::size_t elements;  // read so far: the index of the one being read
        std::string key;       // the member being read
        std::set<std::string> keys;
    };

    void elementRead() {
        if (!m_levels.empty() && m_levels.back().array) ++m_levels.back().elements;
    }

    std::string pointer() const {
        std::string path;
        for (const Level& level : m_levels)
            path = level.array ? Child(path, level.elements) : Child(path, level.key);
        return path;
    }

    std::vector<Level> m_levels;
};

// "line 3, column 7: not JSON: syntax error ..." from the parser's message,
// which reads "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ...".
std::string NotJson(const nlohmann::json::parse_error& error, std::string_view text) {
    // The parser quotes what it last read, which may end inside a broken UTF-8 sequence.
    std::string message = error.what();
    std::replace_if(
        message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '?');
    const auto at = message.find("line ");
    const auto reasonAt = message.find(": ", at == std::string::npos ? 0 : at);
    if (at != std::string::npos && reasonAt != std::string::npos) {
        return message.substr(at, reasonAt - at) + ": not JSON: " + message.substr(reasonAt + 2);
    }
    const auto before = text.substr(0, std::min<std::size_t>(error.byte, text.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto lineStart = before.rfind('\n');
    const auto column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not JSON: " + message;
}

// Messages stay on one line and print no control characters, whatever a
// member's name or the parser's quote holds.
std::string OneLine(std::string text) {
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    std::replace_if(text.begin(), text.end(), control, '?');
    return text;
}

}  // namespace

ScaleDescription ReadNormsFile(std::string_view text, const std::string& fileName) {
    try {
        RepeatedMemberCheck repeated;
        const Json root = Json::parse(text.begin(), text.end(),
                                      [&repeated](int depth, Json::parse_event_t event, Json& parsed) {
                                          return repeated(depth, event, parsed);
                                      });
        return ReadScale(root);
    } catch (const nlohmann::json::parse_error& error) {
        throw NormsFileError(OneLine(fileName + ": " + NotJson(error, text)));
    } catch (const Refusal& refusal) {
        throw NormsFileError(OneLine(fileName + ": " + (refusal.pointer.empty() ? "/" : refusal.pointer) +
                                     ": " + refusal.reason));
    }
}

}  // namespace varnel
