// Reading a norms file. The reader is strict: a member it does not know, a
// count out of place or a text that would break the report's columns is
// refused with the JSON pointer of the place, so that a typo never turns
// silently into other norms. One function per level of the file.
#include "norms/NormsFile.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "format/TextWidth.hpp"
#include "norms/NormsFileJson.hpp"
#include "norms/NormsFileTexts.hpp"

namespace varnel {
namespace {

using namespace norms_file;

// Groups digits from the right for messages, so 1234567 becomes "1,234,567" and 999 stays as it
// is. The value must be zero or more, since a minus sign would be counted as a digit.
std::string Thousands(std::int64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // What counts is the number of digits still to come: in "1234567" a comma goes in where
        // six and then three are left. The test for i > 0 keeps a six-digit number from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The lower bound of 0 lets ReadCounts use a raw score as an index, and the upper bound limits the
// size of the table it allocates.
std::int32_t RawScore(const Json& value, const std::string& pointer) {
    return static_cast<std::int32_t>(
        Whole(value, pointer, 0, HighestNormsRawScore,
              "a raw score must be a whole number from 0 to " + std::to_string(HighestNormsRawScore)));
}

// Starting at 1 means that a group's counts, which must add up to this number, cannot all be zero.
// It also leaves 0 free to mean "no published size" in SummarySampleSize.
std::int32_t SampleSize(const Json& value, const std::string& pointer) {
    return static_cast<std::int32_t>(
        Whole(value, pointer, 1, LargestNormsSample,
              "a sample size must be a whole number from 1 to " + Thousands(LargestNormsSample)));
}

// Lines the report prints as they stand.
std::vector<std::string> ReportLines(const Json& value, const std::string& pointer) {
    std::vector<std::string> lines;
    // Array stands in the loop's condition, so the type is checked before value[i] is first used.
    // An empty list gives no lines, which ReadSummary refuses for the scale's summary but which
    // groups, the note and the citation may have.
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
    // Unknown members are looked for before the required ones are read, so a misspelt "lowset" is
    // reported under its own name and not as a missing "lowest".
    CheckMembers(Object(object, pointer, "a subscale"), pointer, "a subscale",
                 {"name", "key", "lowest", "highest", "caption", "rangeMessage", "lowRanksOfConcern"});
    SubscaleDescription slot;
    slot.present = true;
    slot.name = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    slot.columnKey = Key(Required(object, pointer, "key"), Child(pointer, "key"));
    slot.lowestScore = RawScore(Required(object, pointer, "lowest"), Child(pointer, "lowest"));
    slot.highestScore = RawScore(Required(object, pointer, "highest"), Child(pointer, "highest"));
    // Equal bounds pass: a subscale from 5 to 5 has one score and needs one count. ReadCounts
    // relies on this order when it subtracts the two.
    if (slot.lowestScore > slot.highestScore) {
        Refuse(Child(pointer, "lowest"), "the lowest score, " + std::to_string(slot.lowestScore) +
                                             ", is above the highest, " + std::to_string(slot.highestScore));
    }
    // The texts built in place of a missing caption or range message use the scale's sample name
    // and title, so ReadScale must have set both before it reads the subscales.
    const Json* caption = Optional(object, "caption");
    slot.caption =
        caption ? Text(*caption, Child(pointer, "caption")) : CaptionFor(scale.sampleName, slot.name);
    const Json* message = Optional(object, "rangeMessage");
    slot.rangeMessage = message ? Text(*message, Child(pointer, "rangeMessage"))
                                : RangeMessageFor(scale.title, slot.lowestScore, slot.highestScore);
    const Json* lowRanks = Optional(object, "lowRanksOfConcern");
    // A missing member means false; the && also keeps the null pointer from being dereferenced.
    slot.lowRanksOfConcern = lowRanks && Boolean(*lowRanks, Child(pointer, "lowRanksOfConcern"));
    return slot;
}

// The position in the list decides the slot, so the subscales fill the slots from the first on
// without gaps. Loops that run up to fieldCount, as in ReadComposite and CheckCompositeSum, depend
// on that.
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
    // fieldCount is already set here because ReadScale reads the subscales first; the sums below
    // need their ranges as well.
    if (scale.fieldCount < 2) Refuse(pointer, "a composite sums two subscales or more; this scale has one");
    SubscaleDescription composite;
    composite.present = true;
    composite.name = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    composite.columnKey = Key(Required(object, pointer, "key"), Child(pointer, "key"));
    // Both sums start from the description's initial scores. Two subscales from 10 to 50 give a
    // composite from 20 to 100, and its counts must then cover 81 scores.
    for (std::size_t k = 0; k < static_cast<std::size_t>(scale.fieldCount); ++k) {
        composite.lowestScore += scale.subscales.at(k).lowestScore;
        composite.highestScore += scale.subscales.at(k).highestScore;
    }
    for (const auto& [member, sum] :
         {std::pair{"lowest", composite.lowestScore}, std::pair{"highest", composite.highestScore}}) {
        const Json* stated = Optional(object, member);
        // The comparison is made in floating point, so a stated 42.0 agrees with a sum of 42,
        // while the text "42" is refused. The type is tested first because get<double> throws on a
        // text, and that exception is not a Refusal, which is what ReadNormsFile turns into a
        // message.
        if (stated != nullptr && !(stated->is_number() && stated->get<double>() == sum)) {
            Refuse(Child(pointer, member), "the composite's " + std::string(member) +
                                               " score is the sum of its subscales' " + member + " scores, " +
                                               std::to_string(sum) + ", not " + Shown(*stated));
        }
    }
    const Json* lowRanks = Optional(object, "lowRanksOfConcern");
    composite.lowRanksOfConcern = lowRanks && Boolean(*lowRanks, Child(pointer, "lowRanksOfConcern"));
    scale.subscales.at(SlotIndex(SubscaleSlot::Composite)) = composite;
}

// Leads from a slot back to its place in the file, for checks that run on the finished description
// and no longer hold a pointer. The third subscale gives "/subscales/2", as ReadSubscales fills
// the slots in list order.
std::string SlotPointer(SubscaleSlot slot) {
    return slot == SubscaleSlot::Composite ? "/composite" : Child("/subscales", SlotIndex(slot));
}

// Every slot's label ("TITLE NAME") fits the report's label column, and keys
// differ in more than case, as study files' column names are matched regardless of case.
void CheckSlots(const ScaleDescription& scale) {
    const std::size_t titleWidth = CharacterCount(scale.title);
    // The 2 stands for the blank after the title and a name of at least one character. In a column
    // of 20, a title of 18 would pass and one of 19 would not. Checked ahead of the names, so that
    // a title that can never fit is blamed itself and not the first subscale's name.
    if (titleWidth + 2 > ReportLabelWidth) {
        Refuse("/title", "a title of " + std::to_string(titleWidth) +
                             " characters leaves no room for a name in the report's label column of " +
                             std::to_string(ReportLabelWidth));
    }
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = scale.slot(slot);
        if (!described.present) continue;
        // The added 1 is the blank between title and name: "DASS Stress" takes 4 + 1 + 6 = 11
        // characters. A label that fills the column exactly is accepted.
        const std::size_t width = titleWidth + 1 + CharacterCount(described.name);
        if (width > ReportLabelWidth) {
            Refuse(SlotPointer(slot) + "/name",
                   "\"" + scale.title + " " + described.name + "\" is " + std::to_string(width) +
                       " characters; the report's label column holds " + std::to_string(ReportLabelWidth));
        }
        // Stopping at the slot itself compares each pair once and puts the blame on the later
        // slot. With the keys "dep" and "Dep" the second one is refused, and the message points to
        // the first.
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
    // Case matters here, unlike in the check for duplicate keys: "Dep" does not find the key
    // "dep". CheckSlots has run by the time this is used, so at most one slot can match.
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present && scale.slot(slot).columnKey == key) return slot;
    }
    return std::nullopt;
}

// The present slots' keys in slot order, such as "dep, anx, total", so that the refusal of an
// unknown key can show what would have been accepted.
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
    // Unknown keys are refused before any value is read. Otherwise a misspelt key among the counts
    // would be reported as its slot missing, which hides the actual typo.
    for (const auto& [key, value] : Object(object, pointer, what).items()) {
        if (!SlotKeyed(scale, key)) {
            Refuse(Child(pointer, key), "no subscale has this key; the keys are " + SlotKeys(scale));
        }
    }
    // The second pass goes by slot and not by the file's order of members, so readSlot is called
    // in slot order however the file is arranged. A slot without a member is refused for counts,
    // where everySlot is true, and passed over for statistics.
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
    // Both ends belong to the range, hence the 1: scores 10 to 50 need 41 counts.
    const auto wanted = static_cast<std::size_t>(slot.highestScore - slot.lowestScore) + 1;
    if (Array(list, pointer, "a slot's counts").size() != wanted) {
        Refuse(pointer, std::to_string(list.size()) + " counts; the scores " +
                            std::to_string(slot.lowestScore) + " to " + std::to_string(slot.highestScore) +
                            " need " + std::to_string(wanted) + ", one for each score");
    }
    std::vector<double>& counts = norms.frequencies.at(index);
    // The index into the table is the raw score itself, so a slot from 10 to 50 gets 51 entries
    // and its first count lands at index 10.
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
        // Storing the count as a double loses nothing: it is no larger than the sample size, which
        // fits in 32 bits, and a double holds such whole numbers exactly. ScoreSum can therefore
        // convert it back.
        counts.at(static_cast<std::size_t>(slot.lowestScore) + i) = static_cast<double>(count);
        sum += count;
    }
    // Every person has one score in every slot, so each slot's counts must add up to the same
    // sample size. A digit mistyped in one count shows up here.
    if (sum != norms.sampleSize) {
        Refuse(pointer, "the counts add up to " + std::to_string(sum) +
                            ", not to the group's sample size of " + std::to_string(norms.sampleSize));
    }
    // Reached only after all checks have passed. The range is copied along with the counts, as
    // ScoreSum works from the norms alone, without the subscale's description.
    norms.present.at(index) = true;
    norms.lowestScore.at(index) = slot.lowestScore;
    norms.highestScore.at(index) = slot.highestScore;
}

// The sum of all of a slot's scores: score times count, over its range.
std::int64_t ScoreSum(const ScaleNorms& norms, SubscaleSlot slot) {
    // Counts of 3, 4 and 2 for the scores 0, 1 and 2 give 0 + 4 + 4 = 8. Both factors are widened
    // to 64 bits before multiplying, since a high score times a large count may not fit in 32.
    std::int64_t sum = 0;
    for (std::int32_t score = norms.lowestScore.at(SlotIndex(slot));
         score <= norms.highestScore.at(SlotIndex(slot)); ++score) {
        sum += static_cast<std::int64_t>(score) * static_cast<std::int64_t>(norms.countAt(slot, score));
    }
    return sum;
}

// Each person's composite is the sum of their subscale scores, so over a
// group the composite's scores add up to all its subscales' scores: counts
// that do not cannot come from one sample.
void CheckCompositeSum(const ScaleDescription& scale, const NormGroup& group, const std::string& pointer) {
    const SubscaleDescription& composite = scale.composite();
    if (!composite.present) return;
    // Slot values start at 1, so field k belongs to slot k + 1. If two subscales' scores add up to
    // 8 and 5, the composite's must add up to 13. The comparison is exact because everything is
    // summed in whole numbers.
    std::int64_t parts = 0;
    for (int k = 0; k < scale.fieldCount; ++k)
        parts += ScoreSum(group.norms, static_cast<SubscaleSlot>(k + 1));
    const std::int64_t whole = ScoreSum(group.norms, SubscaleSlot::Composite);
    if (whole == parts) return;
    // The group of a scale without a grouping has no label, so the message leaves the name out
    // rather than quoting an empty one.
    const std::string named = group.label.empty() ? "the group's" : "the group " + Quoted(group.label) + "'s";
    Refuse(Child(Child(pointer, "counts"), composite.columnKey),
           named + " composite scores add up to " + std::to_string(whole) + " (score times count), its " +
               "subscales' to " + std::to_string(parts) +
               "; a composite is the sum of its subscales, person by person");
}

// Reads one entry of "groups". The slots must already be described and checked, because the counts
// are looked up by the slots' keys and measured against their ranges. With `grouped` false, a
// label, codes or a sample name are refused as unknown members.
NormGroup ReadGroup(const Json& object, const std::string& pointer, const ScaleDescription& scale,
                    bool grouped) {
    if (grouped) {
        CheckMembers(Object(object, pointer, "a group"), pointer, "a group",
                     {"label", "codes", "sampleName", "sampleSize", "counts", "summary"});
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
        const Json* sampleName = Optional(object, "sampleName");
        // The label stands in when no sample name is given, so it has to be read first.
        group.sampleName = sampleName ? Name(*sampleName, Child(pointer, "sampleName")) : group.label;
    }
    // Must come before the counts: ReadCounts holds each count and their sum against this number.
    group.norms.sampleSize =
        SampleSize(Required(object, pointer, "sampleSize"), Child(pointer, "sampleSize"));
    ForEachSlotMember(Required(object, pointer, "counts"), Child(pointer, "counts"), "a group's counts",
                      scale, true, [&](SubscaleSlot slot, const Json& counts, const std::string& at) {
                          ReadCounts(counts, at, scale.slot(slot), group.norms, SlotIndex(slot));
                      });
    // Needs the counts of all slots, so it cannot be part of ReadCounts, which sees one slot at a
    // time.
    CheckCompositeSum(scale, group, pointer);
    if (const Json* summary = Optional(object, "summary")) {
        group.summaryLines = ReportLines(*summary, Child(pointer, "summary"));
    }
    return group;
}

// Labels and codes are matched regardless of case, as a case's group is:
// none may name two groups, and no code is listed twice (a group's label may
// be among its own codes).
void CheckGroupNames(const ScaleDescription& scale) {
    // Runs once all groups are read. Each label and code is looked up with groupNamed and has to
    // lead back to its own group: if the first group has the code "1" and the second lists "1"
    // too, the lookup from the second finds the first and the code is refused.
    for (std::size_t g = 0; g < scale.groups.size(); ++g) {
        const NormGroup& group = scale.groups[g];
        const std::string pointer = Child("/groups", g);
        const auto check = [&](const std::string& name, const std::string& at) {
            // A name that finds no group falls back to g and so passes; what matters here is
            // whether it leads to another group.
            const std::size_t first = scale.groupNamed(name).value_or(g);
            if (first != g)
                Refuse(at, Quoted(name) + " already names the group " + Quoted(scale.groups[first].label));
        };
        check(group.label, Child(pointer, "label"));
        for (std::size_t i = 0; i < group.codes.size(); ++i) {
            const std::string at = Child(Child(pointer, "codes"), i);
            check(group.codes[i], at);
            // Comparing with the codes before it reports the repetition and not the first mention:
            // in "1", "F", "f" the third is refused. The label is left out of this comparison.
            for (std::size_t j = 0; j < i; ++j) {
                if (LowerAscii(group.codes[j]) == LowerAscii(group.codes[i]))
                    Refuse(at, "this code is listed twice");
            }
        }
    }
}

// Ties the number of groups to the grouping: one group goes without it, two or more need it. Here
// the grouping's presence is all that counts; its members are read later by ReadGrouping.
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
    // Waits for the complete list, as a clash can be between any two groups.
    CheckGroupNames(scale);
}

// Runs after the groups are read, because the default must name one of them and the built message
// for an unknown group is made from their list.
void ReadGrouping(const Json& object, const std::string& pointer, ScaleDescription& scale) {
    CheckMembers(Object(object, pointer, "the grouping"), pointer, "the grouping",
                 {"name", "default", "missingMessage", "unknownMessage"});
    scale.groupingName = Name(Required(object, pointer, "name"), Child(pointer, "name"));
    // The grouping and the subscales are both found by column name in a study file, regardless of
    // case. A grouping called "Anx" beside the key "anx" would make one column stand for two
    // things.
    for (const SubscaleSlot slot : AllSlots) {
        if (scale.slot(slot).present &&
            LowerAscii(scale.slot(slot).columnKey) == LowerAscii(scale.groupingName)) {
            Refuse(Child(pointer, "name"),
                   "the grouping's column would be named as the key of " + SlotPointer(slot));
        }
    }
    if (const Json* fallback = Optional(object, "default")) {
        const std::string at = Child(pointer, "default");
        // The default goes through the same lookup as the names checked in CheckGroupNames, so a
        // code serves as well as a label. What is kept is the group found, not the text. Without
        // this member no default is set.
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
    // All six members are optional; one left out stays without a value, which differs from a
    // stated 0.
    CheckMembers(Object(object, pointer, "a slot's statistics"), pointer, "a slot's statistics",
                 {"mean", "median", "sd", "reliability", "lowestObserved", "highestObserved"});
    const double lowest = slot.lowestScore;
    const double highest = slot.highestScore;
    const std::string inRange =
        " within the scores " + std::to_string(slot.lowestScore) + " to " + std::to_string(slot.highestScore);
    SlotStatistics stats;
    // Reads one optional number within the given bounds; `rule` is the sentence shown when it is
    // refused. A missing member gives an empty optional and no refusal.
    const auto number = [&](std::string_view member, double low, double high, const std::string& rule) {
        const Json* value = Optional(object, member);
        return value ? std::optional(Number(*value, Child(pointer, member), low, high, rule)) : std::nullopt;
    };
    stats.mean = number("mean", lowest, highest, "a mean must be a number" + inRange);
    stats.median = number("median", lowest, highest, "a median must be a number" + inRange);
    // Scores cannot spread further than the scale is long, so the distance between its ends is a
    // sure upper limit: 40 for scores from 10 to 50.
    stats.sd = number("sd", 0, highest - lowest,
                      "a standard deviation must be a number from 0 to " +
                          std::to_string(slot.highestScore - slot.lowestScore));
    stats.reliability = number("reliability", 0, 1, "a reliability must be a number from 0 to 1");
    // Pairs each member's name with the address of the field it fills, so that both observed
    // scores go through the same check and conversion.
    for (const auto& [member, bound] : {std::pair{"lowestObserved", &stats.lowestObserved},
                                        std::pair{"highestObserved", &stats.highestObserved}}) {
        if (const Json* value = Optional(object, member)) {
            *bound = static_cast<std::int32_t>(Whole(*value, Child(pointer, member), slot.lowestScore,
                                                     slot.highestScore,
                                                     "an observed score must be a whole number" + inRange));
        }
    }
    // A missing bound is replaced by that end of the scale. As a stated one already lies within
    // the range, this refuses nothing unless both are given: 12 and 9 are refused, 12 alone is
    // not.
    if (stats.lowestObserved.value_or(slot.lowestScore) > stats.highestObserved.value_or(slot.highestScore)) {
        Refuse(Child(pointer, "lowestObserved"), "the lowest observed score is above the highest");
    }
    return stats;
}

// A published size takes precedence; otherwise the groups are added up, so groups of 2205 and 1617
// give 3822. The sum is kept in 64 bits because each size alone may take up most of 32.
std::int64_t SummarySampleSize(const ScaleDescription& scale) {
    if (scale.publishedSampleSize > 0) return scale.publishedSampleSize;
    std::int64_t sum = 0;
    for (const NormGroup& group : scale.groups) sum += group.norms.sampleSize;
    return sum;
}

// The published lines where the file gives them, else lines built from its statistics.
void ReadSummary(const Json& root, ScaleDescription& scale) {
    // The statistics are read and checked even when the file brings its own summary lines, which
    // then take their place. A mistake in them is thus refused either way.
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
        // The report heads its summary table with the first line.
        if (scale.summaryLines.empty()) Refuse("/summary", "no lines; the first is the summary's heading");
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
    // The type is tested first, as get_ref throws on anything but a text and a wrong type should
    // end in this refusal instead.
    if (!format.is_string() || format.get_ref<const std::string&>() != NormsFileFormat) {
        Refuse("/format", "must be \"" + std::string(NormsFileFormat) + "\", not " + Shown(format));
    }
    ScaleDescription scale;
    // The order from here on matters: the title stands in for the selector item and sample name,
    // and both title and sample name go into the subscales' built texts.
    scale.key = Key(Required(root, "", "key"), "/key");
    scale.title = Name(Required(root, "", "title"), "/title");
    const Json* selectorItem = Optional(root, "selectorItem");
    scale.selectorItem = selectorItem ? Name(*selectorItem, "/selectorItem") : scale.title;
    const Json* sampleName = Optional(root, "sampleName");
    scale.sampleName = sampleName ? Name(*sampleName, "/sampleName") : scale.title;
    ReadSubscales(Required(root, "", "subscales"), "/subscales", scale);
    if (const Json* composite = Optional(root, "composite")) ReadComposite(*composite, "/composite", scale);
    // Has to come before the groups and statistics, which find their slots by key and count on the
    // keys being distinct.
    CheckSlots(scale);
    const Json* grouping = Optional(root, "grouping");
    // The grouping is needed twice: its presence tells ReadGroups how to read each group, while
    // its members can be read only when the groups are known. Checking the type here refuses a
    // malformed one before its presence has any effect.
    if (grouping != nullptr) Object(*grouping, "/grouping", "the grouping");
    ReadGroups(Required(root, "", "groups"), "/groups", grouping, scale);
    if (grouping != nullptr) ReadGrouping(*grouping, "/grouping", scale);
    // Read ahead of the summary, whose built lines give this size in preference to the groups'
    // sum.
    if (const Json* published = Optional(root, "publishedSampleSize")) {
        scale.publishedSampleSize = SampleSize(*published, "/publishedSampleSize");
    }
    ReadSummary(root, scale);
    if (const Json* note = Optional(root, "reportNote")) scale.reportNote = ReportLines(*note, "/reportNote");
    if (const Json* citation = Optional(root, "citation"))
        scale.citation = ReportLines(*citation, "/citation");
    return scale;
}

// Messages stay on one line and print no control characters, whatever a
// member's name or the parser's quote holds.
std::string OneLine(std::string text) {
    // Without the cast, the bytes of accented letters would be negative where char is signed, fall
    // below 0x20 and be replaced. Each control character becomes one "?", so a name with a line
    // break in it shows as "a?b".
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    std::replace_if(text.begin(), text.end(), control, '?');
    return text;
}

}  // namespace

// Any refusal, however deep in the file, ends the reading at once and arrives here with its place
// and reason. The caller gets one line such as "my.json: /groups/1/counts/dep: missing" and never
// a half-read scale. Exceptions of other types pass through unchanged.
ScaleDescription ReadNormsFile(std::string_view text, const std::string& fileName) {
    try {
        return ReadScale(ParseJson(text, LargestNormsFile, DeepestNormsNesting));
    } catch (const Refusal& refusal) {
        // The whole document's pointer is empty; "/" reads better.
        throw NormsFileError(
            OneLine(fileName + ": " + (refusal.place.empty() ? "/" : refusal.place) + ": " + refusal.reason));
    }
}

}  // namespace varnel
