/*
 * Turns a fault record into one English phrase without a closing full stop. NeutralText is the
 * entry point: it words the faults about scales, methods, groups and columns itself and passes the
 * others to NormsArgumentText, which ends in a general sentence. The fault decides what the
 * record's text fields mean, so whoever fills a record must follow the case that reads it here.
 */
#include "study/ArgumentRecord.hpp"

namespace varnel {

namespace {

// Quotes already inside the text are not escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// For what "scale", given "abc" and allowed "hads" and "sad" the result is: unknown scale "abc";
// use hads or sad.
std::string Unknown(const ArgumentRecord& error, const std::string& what) {
    return "unknown " + what + " " + Quoted(error.given) + "; use " + JoinList(error.allowed, " or ");
}

// Worded as a clause because it is set after a colon in two messages and inside parentheses in a
// third.
constexpr const char* KeyRule = "a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter";

// The faults of counting a sample into norms, in plain words.
std::string NormsArgumentText(const ArgumentRecord& error) {
    // The default branch takes in every fault without its own case, so the compiler's usual
    // warning about an unhandled enumerator stays silent when one is added.
    switch (error.fault) {
        case ArgumentFault::NormsShapeMissing:
            return "the norms need subscales: a built-in scale's, or from 1 to 3 of your own";
        case ArgumentFault::NormsShapeTwice:
            return "the subscales come from a built-in scale or are described, not both";
        case ArgumentFault::NormsSubscaleCount:
            return "a scale has 1 to 3 subscales, and a composite sums two or more; not " + error.given;
        case ArgumentFault::NormsSlotKey:
            return Quoted(error.given) + ": " + KeyRule;
        case ArgumentFault::NormsSlotName:
            return "the name " + Quoted(error.given) + " of " + Quoted(error.key) +
                   ": a name is text without blanks at either end or control characters";
        case ArgumentFault::NormsSlotKeyTwice:
            return "two subscales have the key " + Quoted(error.given) + " (case ignored)";
        case ArgumentFault::NormsSubscaleRange:
            // Here allowed holds the lowest and the highest permitted score, in that order; at()
            // throws std::out_of_range if either is absent.
            return "the range " + error.given + " of " + Quoted(error.key) +
                   ": raw scores run from a lowest to a highest score, within " + error.allowed.at(0) +
                   " to " + error.allowed.at(1);
        case ArgumentFault::NormsTitleMissing:
            return "a scale of your own needs a title";
        case ArgumentFault::NormsTitle:
            return "the title " + Quoted(error.given) +
                   ": a title is text without blanks at either end or control characters";
        case ArgumentFault::NormsLabelTooWide:
            // Three entries are needed in this order: the label that is too wide, its width in
            // characters and the width of the column.
            return "the title " + Quoted(error.given) + ": " + Quoted(error.allowed.at(0)) + " is " +
                   error.allowed.at(1) + " characters; the report's label column holds " +
                   error.allowed.at(2);
        case ArgumentFault::NormsKey:
            return "the key " + Quoted(error.given) + ": " + KeyRule;
        case ArgumentFault::NormsKeyOfTitle:
            // In this case given is the key derived from the title, and the title itself travels
            // in scaleTitle.
            return "the title " + Quoted(error.scaleTitle) + " gives the key " + Quoted(error.given) +
                   ", which is none (" + KeyRule + "): give a key";
        case ArgumentFault::ReliabilityKey:
            return "the reliability of " + Quoted(error.given) + ": the " + error.scaleTitle +
                   " has no such subscale; its keys are " + JoinList(error.allowed);
        case ArgumentFault::ReliabilityRange:
            return "the reliability of " + Quoted(error.key) + ": a reliability is a number from 0 to 1";
        case ArgumentFault::LowRanksKey:
            return "low ranks of concern " + Quoted(error.given) +
                   ": no subscale has this key; the keys are " + JoinList(error.allowed);
        case ArgumentFault::GroupColumnMissing:
            return "the group column " + Quoted(error.given) + ": no column of that name in the study";
        case ArgumentFault::GroupColumnControl:
            return "the group column " + Quoted(error.given) +
                   ": the column's name, which names the grouping, holds control characters";
        case ArgumentFault::GroupColumnIsScore:
            return "the group column " + Quoted(error.given) + " cannot be one of the subscales' (" +
                   JoinList(error.allowed) + ")";
        case ArgumentFault::GroupColumnOneGroup:
            // Here key carries the name of the single group found, not a subscale's key.
            return "the group column " + Quoted(error.given) + ": every row counted is in the one group " +
                   Quoted(error.key) + "; groups need two or more";
        default:
            break;
    }
    return "an argument cannot be used";
}

}  // namespace

// Puts lastJoin before the final item and a comma before the other later ones: "a", "b", "c" with
// " or " give "a, b or c". One item comes back unchanged and an empty list gives an empty string.
std::string JoinList(const std::vector<std::string>& items, std::string_view lastJoin) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += i + 1 == items.size() ? lastJoin : std::string_view(", ");
        joined += items[i];
    }
    return joined;
}

// Reads the record without changing it. A fault with no case in this switch falls through to the
// norms wording, so a new one needs a case in only one of the two switches.
std::string NeutralText(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
            return Unknown(error, "scale");
        case ArgumentFault::UnknownMethod:
            return Unknown(error, "method");
        case ArgumentFault::UnknownLevel:
            return Unknown(error, "interval level");
        case ArgumentFault::UnknownGender:
        case ArgumentFault::UnknownGroup:
        case ArgumentFault::EmptyGroup:
            // The grouping's own name replaces the word "group" when there is one, so a grouping
            // "age" starts the message with "unknown age". An unknown gender takes the same route.
            return Unknown(error, error.grouping.empty() ? "group" : error.grouping);
        case ArgumentFault::WrongScoreCount:
            // The expected count is the size of allowed, which must therefore hold one name per
            // score. Passing ", " as the last join keeps the list a plain enumeration.
            return "the " + error.scaleTitle + " takes " + std::to_string(error.allowed.size()) +
                   " scores (" + JoinList(error.allowed, ", ") + "), not " + error.given;
        case ArgumentFault::DuplicateColumnKey:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::UnknownColumnKey:
            return "the " + error.scaleTitle + " reads no " + Quoted(error.key) +
                   " column; its columns are " + JoinList(error.allowed);
        case ArgumentFault::GroupColumnNamedTwice:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::MissingColumn:
            // The missing column is in given, while allowed lists the names the scale needs.
            return "no " + Quoted(error.given) + " column; the " + error.scaleTitle +
                   " needs columns named " + JoinList(error.allowed);
        case ArgumentFault::DuplicateColumn:
            return "two columns are named " + Quoted(error.given);
        case ArgumentFault::ResultColumnTaken:
            return "the input already has a column named " + Quoted(error.given);
        default:
            break;
    }
    return NormsArgumentText(error);
}

}  // namespace varnel
