/*
 * Turns the record of a refused argument into a message that speaks of command-line options.
 * OptionWords handles the faults of scoring options and input columns and hands the others to
 * NormsBuildWords, which covers `norms build`. A fault that neither words ends in NeutralText, so
 * a newly added fault still gets a message. What the record's given, key and allowed fields hold
 * depends on the fault, so each case must match the code that filled the record.
 */
#include "cli/commands/OptionWords.hpp"

namespace varnel {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The separator goes between items only: "90" and "95" with ", " give "90, 95".
std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : separator) + item;
    return joined;
}

// The allowed values are listed as they are typed, without quotes: "80" is not one of 90, 95.
std::string NotAChoice(const ArgumentRecord& error) {
    return Quoted(error.given) + " is not one of " + Joined(error.allowed, ", ");
}

// Wording only, shared by the three messages about keys. Nothing here checks a key, so a change to
// the rule itself has to be repeated in this text.
constexpr const char* KeyRule = "a key is 1 to 32 letters, digits, '-' or '_', beginning with a letter";

// `norms build`'s options.
std::string NormsBuildWords(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::NormsShapeMissing:
            return "--like or --subscale is required: a built-in scale's subscales, or your own";
        case ArgumentFault::NormsShapeTwice:
            return "--like excludes --subscale, --composite and --low-ranks-of-concern: give the one or the "
                   "others";
        case ArgumentFault::NormsSubscaleCount:
            // `given` is normally the number of subscales, but this exact phrase marks a composite
            // over a single one. The comparison must match the phrase letter for letter, or the
            // message below would read "not 1 with a composite".
            if (error.given == "1 with a composite") {
                return "--composite sums two subscales or more; there is one --subscale";
            }
            return "--subscale: a scale has 1 to 3 subscales, not " + error.given;
        case ArgumentFault::NormsSlotKey:
            return Quoted(error.given) + " is no key: " + KeyRule;
        case ArgumentFault::NormsSlotName:
            // Here `key` identifies the subscale or composite and `given` is the refused name.
            return Quoted(error.key) + " named " + Quoted(error.given) +
                   ": a name is text without blanks at either end or control characters";
        case ArgumentFault::NormsSlotKeyTwice:
            return "two of --subscale and --composite have the key " + Quoted(error.given) +
                   " (case ignored)";
        case ArgumentFault::NormsSubscaleRange:
            // `allowed` is not a list of choices here but the two ends of the permitted range,
            // lowest first. at() throws if the record holds fewer than two entries.
            return "--subscale " + error.key + ": " + error.given +
                   " is no range of raw scores (LOW-HIGH, from " + error.allowed.at(0) + " to " +
                   error.allowed.at(1) + ", LOW not above HIGH)";
        case ArgumentFault::NormsTitleMissing:
            return "--title is required with --subscale: the scale's title in reports";
        case ArgumentFault::NormsTitle:
            return "--title " + Quoted(error.given) +
                   ": a title is text without blanks at either end or control characters";
        case ArgumentFault::NormsLabelTooWide:
            // `allowed` holds three things by position: the label, its width and the width of the
            // report's column. With "Total", 5 and 4 the message says that "Total" is 5 characters
            // and the column holds 4.
            return "--title " + Quoted(error.given) + ": " + Quoted(error.allowed.at(0)) + " is " +
                   error.allowed.at(1) + " characters; the report's label column holds " +
                   error.allowed.at(2);
        case ArgumentFault::NormsKey:
            return "--key " + Quoted(error.given) + ": " + KeyRule;
        case ArgumentFault::NormsKeyOfTitle:
            // The refused key was derived from the title, not typed, so the message names --title
            // as the source and --key as the way out.
            return "--title " + Quoted(error.scaleTitle) + " gives the key " + Quoted(error.given) +
                   ", which is none (" + KeyRule + "): give one with --key";
        case ArgumentFault::ReliabilityKey:
            return "--reliability " + error.given + ": the " + error.scaleTitle +
                   " has no such subscale; its keys are " + JoinList(error.allowed);
        case ArgumentFault::ReliabilityRange:
            return "--reliability " + error.key + ": a reliability is a number from 0 to 1";
        case ArgumentFault::LowRanksKey:
            return "--low-ranks-of-concern " + error.given + ": no subscale has this key; the keys are " +
                   JoinList(error.allowed);
        case ArgumentFault::GroupColumnMissing:
            return "--group-column " + error.given + ": no column of that name in the study";
        case ArgumentFault::GroupColumnControl:
            return "--group-column " + error.given +
                   ": the column's name, which names the grouping, holds control characters";
        case ArgumentFault::GroupColumnIsScore:
            return "--group-column " + error.given + ": the group column cannot be one of the subscales' (" +
                   JoinList(error.allowed) + ")";
        case ArgumentFault::GroupColumnOneGroup:
            // `given` is the column and `key` the single group found in it. This can only be known
            // after the rows are counted, unlike the faults about the column's name.
            return "--group-column " + error.given + ": every row counted is in the one group " +
                   Quoted(error.key) + "; groups need two or more (leave out --group-column)";
        default:
            break;
    }
    return NeutralText(error);
}

}  // namespace

// The text carries no study name; CountStudy puts that in front where the study is at fault.
std::string OptionWords(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
        case ArgumentFault::UnknownMethod:
        case ArgumentFault::UnknownLevel:
        case ArgumentFault::UnknownGender:
            return NotAChoice(error);
        case ArgumentFault::WrongScoreCount:
            // `allowed` lists the expected scores in order, so its size is the number required.
            // They are joined by a bare comma to show the form to type: three entries a, b and c
            // read "a,b,c".
            return "--scores takes " + std::to_string(error.allowed.size()) +
                   " comma-separated scores for the " + error.scaleTitle + " (" + Joined(error.allowed, ",") +
                   "); leave one empty for a blank field";
        case ArgumentFault::DuplicateColumnKey:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::UnknownColumnKey:
            // Repeats the option as KEY=NAME, with `key` the unknown key and `given` the column
            // name it was paired with.
            return "--column " + error.key + "=" + error.given + ": the " + error.scaleTitle + " reads no " +
                   Quoted(error.key) + " column; its columns are " + JoinList(error.allowed);
        case ArgumentFault::GroupColumnNamedTwice:
            return "--group-column " + error.given + ": the column for " + Quoted(error.key) +
                   " is already named by --column";
        case ArgumentFault::MissingColumn:
            // `given` is the column looked for, while `allowed` lists the columns the scale needs,
            // so the user sees the whole set at once.
            return "no " + Quoted(error.given) + " column in the header row; the " + error.scaleTitle +
                   " needs columns named " + JoinList(error.allowed) +
                   " (--column KEY=NAME names a column of your own)";
        case ArgumentFault::DuplicateColumn:
            return "two columns are named " + Quoted(error.given);
        case ArgumentFault::ResultColumnTaken:
            return "the input already has a column named " + Quoted(error.given) +
                   " (was it scored before? --prefix puts new columns under other names)";
        case ArgumentFault::UnknownGroup:
        case ArgumentFault::EmptyGroup:
            break;  // the scale's own message (ChosenGroup)
        default:
            // Faults without a case above go through here, and those NormsBuildWords does not word
            // either come back as neutral text.
            return NormsBuildWords(error);
    }
    return NeutralText(error);
}

}  // namespace varnel
