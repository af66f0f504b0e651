/*
 * Checks how a study file's header is matched to the columns a scale needs. Names given by the
 * user are first folded into a map from key to column, the group column joins that map, and
 * ResolveStudyColumns then looks the names up in the header and returns their positions. The map
 * helpers hand a refusal back as an optional record, whereas the full path throws ArgumentRefused,
 * which RefusalOf turns back into a record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "study/StudyColumns.hpp"

namespace varnel {
namespace {

// The reference outlives the handle that BuiltInScale returns, so it needs the scale itself to
// live on.
const ScaleDescription& Dass21() {
    return *BuiltInScale(ScaleKind::Dass21);
}

const ScaleDescription& Hads() {
    return *BuiltInScale(ScaleKind::Hads);
}

// The record a call refuses with; a call that passes fails the test.
ArgumentRecord RefusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ArgumentRefused& refused) {
        return refused.record();
    }
    // ADD_FAILURE marks the test as failed but lets it continue, so an empty record is returned
    // for the caller's comparisons.
    ADD_FAILURE() << "not refused";
    return {};
}

TEST(ColumnMapping, KeysAreTrimmedAndFoldedOnceForEveryFrontEnd) {
    EXPECT_EQ(ColumnKey(" Depression\t"), "depression");
    EXPECT_EQ(ColumnKey("GPD"), "gpd");
    ColumnNameMap names;
    // An empty optional, read as false, means the name was added.
    EXPECT_FALSE(AddColumnName(names, " depression", "d"));
    EXPECT_EQ(names, (ColumnNameMap{{"depression", "d"}}));
    const std::optional<ArgumentRecord> twice = AddColumnName(names, "DEPRESSION ", "e");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->fault, ArgumentFault::DuplicateColumnKey);
    EXPECT_EQ(twice->key, "depression");
    // The refused second name leaves the first mapping in place.
    EXPECT_EQ(names.at("depression"), "d");
}

TEST(ColumnMapping, TheGroupColumnJoinsTheMapUnlessNamedOtherwise) {
    ColumnNameMap names;
    EXPECT_FALSE(MapGroupColumn(names, Hads(), "sex"));
    EXPECT_EQ(names, (ColumnNameMap{{"gender", "sex"}}));
    // Trimmed and folded, " SEX" equals the "sex" already mapped, so naming it again is no
    // conflict.
    EXPECT_FALSE(MapGroupColumn(names, Hads(), " SEX"));  // the same column
    const std::optional<ArgumentRecord> other = MapGroupColumn(names, Hads(), "g");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->fault, ArgumentFault::GroupColumnNamedTwice);
    EXPECT_EQ(other->given, "g");
    EXPECT_EQ(other->key, "gender");
    EXPECT_EQ(other->allowed, std::vector<std::string>{"sex"});
    ColumnNameMap none;
    // DASS-21 has no grouping, so the column is ignored without a refusal and the map stays empty.
    EXPECT_FALSE(MapGroupColumn(none, Dass21(), "sex"));
    EXPECT_TRUE(none.empty());
}

TEST(ColumnMapping, EveryRefusalIsARecordInBatchsOrder) {
    const std::vector<std::string> header = {"depression", "anxiety", "stress"};
    struct Case {
        std::string what;
        std::vector<std::string> header;
        // Pairs and not a map, so that a case can name the same key twice.
        ColumnNamePairs pairs;
        std::string prefix;
        ArgumentFault fault;
        std::string given;
        std::string key;
        std::vector<std::string> allowed;
    };
    const std::vector<Case> cases = {
        {"a key the scale does not read",
         header,
         {{"gender", "sex"}, {"stress", "s"}},
         "",
         ArgumentFault::UnknownColumnKey,
         "sex",
         "gender",
         {"depression", "anxiety", "stress"}},
        {"a key twice",
         header,
         {{"stress", "s"}, {" Stress", "t"}},
         "",
         ArgumentFault::DuplicateColumnKey,
         "t",
         "stress",
         {}},
        {"a mapped column missing",
         header,
         {{"depression", "dass_d"}},
         "",
         ArgumentFault::MissingColumn,
         "dass_d",
         "",
         {"dass_d (for depression)", "anxiety", "stress"}},
        {"a column twice",
         {"depression", "anxiety", " Anxiety", "stress"},
         {},
         "",
         ArgumentFault::DuplicateColumn,
         "anxiety",
         "",
         {}},
        {"an added column there already",
         {"depression", "anxiety", "stress", "Depression_PR"},
         {},
         "",
         ArgumentFault::ResultColumnTaken,
         "depression_pr",
         "",
         {}},
        {"under the prefix",
         {"depression", "anxiety", "stress", "x_error"},
         {},
         "x_",
         ArgumentFault::ResultColumnTaken,
         "x_error",
         "",
         {}},
    };
    for (const Case& c : cases) {
        // Both calls run inside the lambda, so a refusal is caught whether it comes from building
        // the names or from searching the header.
        const ArgumentRecord error = RefusalOf([&] {
            ResolveStudyColumns(c.header, Dass21(), StudyColumnNames(c.pairs, Dass21(), std::nullopt),
                                c.prefix);
        });
        EXPECT_EQ(error.fault, c.fault) << c.what;
        EXPECT_EQ(error.given, c.given) << c.what;
        EXPECT_EQ(error.key, c.key) << c.what;
        EXPECT_EQ(error.allowed, c.allowed) << c.what;
        // Code that catches it unworded shows no front end's option.
        EXPECT_EQ(NeutralText(error).find("--"), std::string::npos) << c.what;
    }
    const BatchColumns found =
        ResolveStudyColumns({"sex", "D", "a"}, Hads(),
                            StudyColumnNames({{" DEPRESSION", "d"}, {"anxiety", "A"}}, Hads(), "Sex"), "");
    // Positions in the header, found without regard to case: "d" matches "D" at 1 and "A" matches
    // "a" at 2. HADS has no third subscale, hence -1, and "Sex" is found at 0.
    EXPECT_EQ(found.score, (std::array<int, 3>{1, 2, -1}));
    EXPECT_EQ(found.group, 0);
}

}  // namespace
}  // namespace varnel
