/*
 * Turns the arguments a Python caller gives into the core's values, and the core's refusals into
 * std::invalid_argument messages worded with Python's argument names. Several wrappers pass their
 * argument to a resolver and hand the outcome to ValueOrRaise, which returns the value or throws
 * with the text of PythonWords. PythonWords and NormsBuildWords share out the faults, each passing
 * on those it has no case for. SubscaleArgument and NormsGroup compose their own messages.
 */
#include "Arguments.hpp"

#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "scoring/ComputeRun.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"

namespace varnel::python {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Single(const std::string& text) {
    return "'" + text + "'";
}

// Resolved<Value> holds either the value or an ArgumentRecord of why it was refused. groupArgument
// only shows in the wording of group faults, so callers that resolve something else leave the
// default.
template <typename Value>
Value ValueOrRaise(Resolved<Value> resolved, const std::string& groupArgument = "gender") {
    if (const auto* error = std::get_if<ArgumentRecord>(&resolved)) {
        throw std::invalid_argument(PythonWords(*error, groupArgument));
    }
    return std::move(std::get<Value>(resolved));
}

}  // namespace

// UnknownScale has a case both here and in PythonWords, because the argument at fault is like= in
// a norms build and scale elsewhere. A fault needs a case in at least one of the two switches,
// since the default of each calls the other function.
std::string NormsBuildWords(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
            return "like: unknown scale " + Quoted(error.given) + "; use " + JoinList(error.allowed, " or ");
        case ArgumentFault::NormsShapeMissing:
            return "give subscales= (a scale of your own) or like= (a built-in scale's subscales)";
        case ArgumentFault::NormsShapeTwice:
            return "like= excludes subscales=, composite= and low_ranks_of_concern=: give the one or the "
                   "others";
        case ArgumentFault::NormsTitleMissing:
            return "title: required with subscales=: the scale's title in reports";
        case ArgumentFault::NormsTitle:
        case ArgumentFault::NormsLabelTooWide:
            return "title: " + NeutralText(error);
        case ArgumentFault::NormsKeyOfTitle:
            return "title: " + NeutralText(error) + " as key=";
        case ArgumentFault::NormsKey:
            return "key: " + NeutralText(error);
        case ArgumentFault::ReliabilityKey:
        case ArgumentFault::ReliabilityRange:
            return "reliability: " + NeutralText(error);
        case ArgumentFault::LowRanksKey:
            return "low_ranks_of_concern: " + NeutralText(error);
        case ArgumentFault::GroupColumnMissing:
        case ArgumentFault::GroupColumnControl:
        case ArgumentFault::GroupColumnIsScore:
        case ArgumentFault::GroupColumnOneGroup:
            return "group_column: " + NeutralText(error);
        case ArgumentFault::NormsSubscaleCount:
        case ArgumentFault::NormsSlotKey:
        case ArgumentFault::NormsSlotName:
        case ArgumentFault::NormsSlotKeyTwice:
        case ArgumentFault::NormsSubscaleRange:
            return "subscales: " + NeutralText(error);
        // The column faults are shared with scoring; in a norms build the group argument is
        // group_column.
        default:
            return PythonWords(error, "group_column");
    }
}

std::string PythonWords(const ArgumentRecord& error, const std::string& groupArgument) {
    const std::string either = JoinList(error.allowed, " or ");
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
            return "scale: unknown scale " + Quoted(error.given) + "; use " + either +
                   ", or a Norms from read_norms()";
        case ArgumentFault::UnknownMethod:
            return "method: unknown method " + Quoted(error.given) + "; use " + either;
        case ArgumentFault::UnknownLevel:
            return "level: " + error.given + " is no interval level; use " + either;
        case ArgumentFault::EmptyGroup:
            return groupArgument + ": an empty " + error.grouping + "; use " + either + ", or None";
        case ArgumentFault::UnknownGender:
        case ArgumentFault::UnknownGroup:
            return groupArgument + ": unknown " + error.grouping + " " + Quoted(error.given) + "; use " +
                   either;
        case ArgumentFault::WrongScoreCount:
            // allowed holds the score field names here, so its size is the count the scale takes,
            // while given is the count that came, already as text.
            return "scores: the " + error.scaleTitle + " takes " + std::to_string(error.allowed.size()) +
                   " scores (" + JoinList(error.allowed, ", ") + "), not " + error.given +
                   "; None is a blank field";
        case ArgumentFault::DuplicateColumnKey:
            return "columns: the column for " + Single(error.key) + " is named twice";
        case ArgumentFault::UnknownColumnKey:
            return "columns={" + Single(error.key) + ": " + Single(error.given) + "}: the " +
                   error.scaleTitle + " reads no " + Quoted(error.key) + " column; its columns are " +
                   JoinList(error.allowed);
        // given is the column that groupArgument names, key the entry of columns= that clashes
        // with it and allowed.at(0) the name mapped there; at() throws std::out_of_range if the
        // record carries no name.
        case ArgumentFault::GroupColumnNamedTwice:
            return groupArgument + ": " + Single(error.given) + ", while columns maps " + error.key + " to " +
                   Single(error.allowed.at(0));
        case ArgumentFault::MissingColumn:
            return "no " + Quoted(error.given) + " column in the data frame; the " + error.scaleTitle +
                   " needs columns named " + JoinList(error.allowed) +
                   " (columns={KEY: NAME} names a column of your own)";
        case ArgumentFault::DuplicateColumn:
            return "two columns are named " + Quoted(error.given);
        // Leaves the switch for the return below it, which this fault alone reaches because the
        // other cases return.
        case ArgumentFault::ResultColumnTaken:
            break;
        default:
            return NormsBuildWords(error);
    }
    return "the input already has a column named " + Quoted(error.given) +
           " (was it scored before? prefix= puts new columns under other names)";
}

ScaleHandle ScaleArgument(const std::string& key) {
    return {BuiltInScale(ValueOrRaise(ResolveScaleKey(key)))};
}

IntervalMethod MethodArgument(const std::string& key) {
    return ValueOrRaise(ResolveMethod(key));
}

// The level comes as a double, so a fractional one reaches ResolveLevel as given instead of being
// cut to an int first.
int LevelArgument(double level) {
    return ValueOrRaise(ResolveLevel(level));
}

std::optional<std::size_t> GroupArgument(const ScaleDescription& scale,
                                         const std::optional<std::string>& name,
                                         const std::string& argument) {
    return ValueOrRaise(ResolveGroup(scale, name), argument);
}

StudyCase CaseArgument(const SharedScale& scale, std::optional<std::size_t> group,
                       const std::vector<StudyCell>& scores) {
    return ValueOrRaise(CaseOfCells(scale, group, scores));
}

void CheckScoreCountArgument(const ScaleDescription& scale, std::size_t count) {
    if (const std::optional<ArgumentRecord> wrong = CheckScoreCount(scale, count)) {
        throw std::invalid_argument(PythonWords(*wrong, "scores"));
    }
}

// The key is trimmed and lowered before an exact comparison, so " Depression " finds the column
// key depression. A column key must itself be lower case to be found.
SubscaleSlot SubscaleArgument(const ScaleDescription& scale, const std::string& key) {
    const std::string wanted = ToLowerAscii(TrimBlanks(key));
    std::string keys;
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& subscale = scale.slot(slot);
        if (!subscale.present) continue;
        if (subscale.columnKey == wanted) return slot;
        // When the loop ends without a match, every present subscale has been added, so the
        // message below can list them all.
        keys += (keys.empty() ? "" : ", ") + subscale.columnKey;
    }
    throw std::invalid_argument("subscale: the " + scale.title + " has no subscale " + Quoted(key) +
                                "; its subscales are " + keys);
}

// No scores are needed: a case with blank entries carries the group through the core's own check.
// CheckGroupChosen comes before NormGroupOf, so a group that is needed but was not given raises
// under the caller's argument name.
std::size_t NormsGroup(const SharedScale& scale, const std::optional<std::size_t>& group,
                       const std::string& argument) {
    const WorksheetEntries entries = BlankCaseEntries(scale, group);
    if (const std::optional<UserMessage> message = CheckGroupChosen(entries)) {
        throw std::invalid_argument(argument + ": " + MessageOneLine(message->text));
    }
    return NormGroupOf(entries);
}

}  // namespace varnel::python
