/*
 * Checks how typed arguments become scales, methods, levels, groups and worksheet entries, and
 * what record comes back when one is refused. Each resolver returns either a value or an
 * ArgumentRecord; OutcomeOf flattens both into an Outcome, so that resolvers with different value
 * types fit one table. The later tests look at the records and entries directly, because Outcome
 * leaves out the grouping and the scale title.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "study/ArgumentResolution.hpp"

namespace varnel {
namespace {

// These lists are compared element by element with the records' allowed lists, so their order is
// part of what is tested.
const std::vector<std::string> ScaleList = {"dass", "dass21", "hads", "panas", "sad"};
const std::vector<std::string> MethodList = {"bayesian", "classical", "midp"};
const std::vector<std::string> LevelList = {"95", "90"};
// The labels come first and the codes after them, both in group order: female and f mean group 0,
// male and m group 1.
const std::vector<std::string> GenderList = {"female", "male", "f", "m"};

// A resolution's outcome as one comparable value: the value as a number, or
// the record's fault, given text and allowed list.
struct Outcome {
    // Stays -1 for a refusal; the expected values in these tests do not use that number otherwise.
    int value = -1;
    std::optional<ArgumentFault> fault;
    std::string given;
    std::vector<std::string> allowed;

    bool operator==(const Outcome&) const = default;
};

template <typename Value>
Outcome OutcomeOf(const Resolved<Value>& resolved) {
    // The error is looked for first, since std::get on the other alternative would throw.
    if (const auto* error = std::get_if<ArgumentRecord>(&resolved)) {
        return {-1, error->fault, error->given, error->allowed};
    }
    return {static_cast<int>(std::get<Value>(resolved)), std::nullopt, {}, {}};
}

Outcome Value(int value) {
    return {value, std::nullopt, {}, {}};
}

Outcome Refused(ArgumentFault fault, std::string given, std::vector<std::string> allowed) {
    return {-1, fault, std::move(given), std::move(allowed)};
}

// GoogleTest finds this by argument-dependent lookup and prints it when outcomes differ. The
// allowed list is not printed, so two outcomes that differ only there look the same in the
// message.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "value " << outcome.value << ", fault " << (outcome.fault ? static_cast<int>(*outcome.fault) : -1)
         << ", given \"" << outcome.given << "\"";
}

TEST(ArgumentResolution, KeysAnyCaseWithBlanksAroundAndRecordsOfWhatIsWrong) {
    struct Case {
        std::string what;
        // Wrapped in a function so that each resolver runs in the loop below, next to its
        // description, and not while the table is built.
        std::function<Outcome()> resolve;
        Outcome expected;
    };
    // A level given as text must match a listed key, so "95.0" is refused, while the number 95.0
    // is taken by value. Numbers are not rounded to a level: 94.99999 is refused. A refused number
    // is reported in its shortest text, 80.0 as "80", and a refused text keeps its blanks and
    // case, as in " Dass22".
    const std::vector<Case> cases = {
        {"scale key", [] { return OutcomeOf(ResolveScaleKey("dass21")); }, Value(1)},
        {"scale, case and blanks", [] { return OutcomeOf(ResolveScaleKey(" HADS\t")); }, Value(2)},
        {"unknown scale, as given", [] { return OutcomeOf(ResolveScaleKey(" Dass22")); },
         Refused(ArgumentFault::UnknownScale, " Dass22", ScaleList)},
        {"empty scale", [] { return OutcomeOf(ResolveScaleKey("")); },
         Refused(ArgumentFault::UnknownScale, "", ScaleList)},
        {"method", [] { return OutcomeOf(ResolveMethod(" MidP ")); }, Value(2)},
        {"unknown method", [] { return OutcomeOf(ResolveMethod("mid-p")); },
         Refused(ArgumentFault::UnknownMethod, "mid-p", MethodList)},
        {"level text", [] { return OutcomeOf(ResolveLevel(std::string_view(" 90"))); }, Value(90)},
        {"level text with a fraction", [] { return OutcomeOf(ResolveLevel(std::string_view("95.0"))); },
         Refused(ArgumentFault::UnknownLevel, "95.0", LevelList)},
        {"level number", [] { return OutcomeOf(ResolveLevel(95.0)); }, Value(95)},
        {"level number near one", [] { return OutcomeOf(ResolveLevel(89.5)); },
         Refused(ArgumentFault::UnknownLevel, "89.5", LevelList)},
        {"level number, shortest text", [] { return OutcomeOf(ResolveLevel(80.0)); },
         Refused(ArgumentFault::UnknownLevel, "80", LevelList)},
        {"level number, many digits", [] { return OutcomeOf(ResolveLevel(94.99999)); },
         Refused(ArgumentFault::UnknownLevel, "94.99999", LevelList)},
        {"level number, huge", [] { return OutcomeOf(ResolveLevel(1e300)); },
         Refused(ArgumentFault::UnknownLevel, "1e+300", LevelList)},
        {"level number, small", [] { return OutcomeOf(ResolveLevel(0.5)); },
         Refused(ArgumentFault::UnknownLevel, "0.5", LevelList)},
        {"gender letter", [] { return OutcomeOf(ResolveGender(" M")); }, Value(1)},
        {"unknown gender", [] { return OutcomeOf(ResolveGender("x")); },
         Refused(ArgumentFault::UnknownGender, "x", GenderList)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.resolve(), c.expected) << c.what;
}

TEST(ArgumentResolution, AGroupByLabelOrCodeAndTheScalesListOfNames) {
    const ScaleDescription& hads = *BuiltInScale(ScaleKind::Hads);
    // Checks the record's fixed parts here, so the expected refusals below carry an empty allowed
    // list. A result without a group becomes -2, which keeps it apart from a refusal's -1 and from
    // groups 0 and 1.
    const auto group = [&](std::optional<std::string> name) {
        const auto resolved = ResolveGroup(hads, name);
        if (const auto* error = std::get_if<ArgumentRecord>(&resolved)) {
            EXPECT_EQ(error->allowed, GenderList);
            EXPECT_EQ(error->grouping, "gender");
            EXPECT_EQ(error->scaleTitle, "HADS");
            return Refused(error->fault, error->given, {});
        }
        const std::optional<std::size_t> chosen = std::get<std::optional<std::size_t>>(resolved);
        return Value(chosen ? static_cast<int>(*chosen) : -2);
    };
    EXPECT_EQ(group(" Male "), Value(1));
    EXPECT_EQ(group("F"), Value(0));
    EXPECT_EQ(group(std::nullopt), Value(-2));
    EXPECT_EQ(group("x"), Refused(ArgumentFault::UnknownGroup, "x", {}));
    // A blank name is not the same as no name: nullopt above resolves to no group, while a text of
    // blanks is refused.
    EXPECT_EQ(group(" "), Refused(ArgumentFault::EmptyGroup, " ", {}));
    // Where no group selects the norms, a group named is no matter.
    const auto ignored = ResolveGroup(*BuiltInScale(ScaleKind::Dass21), std::string("x"));
    EXPECT_EQ(std::get<std::optional<std::size_t>>(ignored), std::nullopt);
    EXPECT_EQ(GroupNames(hads), GenderList);
}

TEST(ArgumentResolution, ACaseTakesOneScorePerFieldWithTheScalesCaptions) {
    const SharedScale dass21 = BuiltInScale(ScaleKind::Dass21);
    const auto wrong = CaseEntries(dass21, std::nullopt, {"1", "2"});
    const auto* error = std::get_if<ArgumentRecord>(&wrong);
    // Has to stop the test here, because the lines below dereference the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->fault, ArgumentFault::WrongScoreCount);
    // The text holds the number of scores passed, not one of the scores.
    EXPECT_EQ(error->given, "2");
    EXPECT_EQ(error->allowed, (std::vector<std::string>{"depression", "anxiety", "stress"}));
    EXPECT_EQ(error->scaleTitle, "DASS-21");
    // An empty result means that the count fits: three scores for three subscales.
    EXPECT_FALSE(CheckScoreCount(*dass21, 3));

    const SharedScale hads = BuiltInScale(ScaleKind::Hads);
    // Group 1 is male. The empty second score is accepted as a field left blank.
    const auto built = CaseEntries(hads, 1, {"4", ""});
    ASSERT_TRUE(std::holds_alternative<WorksheetEntries>(built));
    const WorksheetEntries& entries = std::get<WorksheetEntries>(built);
    EXPECT_EQ(entries.scale, hads);
    EXPECT_TRUE(entries.groupSelectorEnabled);
    EXPECT_EQ(entries.group, 1u);
    // The array has room for three fields; HADS fills two, and the last stays empty.
    EXPECT_EQ(entries.fieldTexts, (std::array<std::string, 3>{"4", "", ""}));
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(entries.fieldCaptions[i], hads->subscales[i].caption);
    // Without this, the comparison above would also pass if both captions were empty.
    EXPECT_FALSE(entries.fieldCaptions[0].empty());
    // DASS-21 has no group to choose, so the selector is off; for HADS it was on.
    EXPECT_FALSE(BlankCaseEntries(dass21, std::nullopt).groupSelectorEnabled);
}

}  // namespace
}  // namespace varnel
