#include "cli/commands/OptionWords.hpp"

namespace varnel {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : separator) + item;
    return joined;
}

std::string NotAChoice(const ArgumentRecord& error) {
    return Quoted(error.given) + " is not one of " + Joined(error.allowed, ", ");
}

}  // namespace

std::string OptionWords(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
        case ArgumentFault::UnknownMethod:
        case ArgumentFault::UnknownLevel:
        case ArgumentFault::UnknownGender:
            return NotAChoice(error);
        case ArgumentFault::WrongScoreCount:
            return "--scores takes " + std::to_string(error.allowed.size()) +
                   " comma-separated scores for the " + error.scaleTitle + " (" + Joined(error.allowed, ",") +
                   "); leave one empty for a blank field";
        case ArgumentFault::DuplicateColumnKey:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::UnknownColumnKey:
            return "--column " + error.key + "=" + error.given + ": the " + error.scaleTitle + " reads no " +
                   Quoted(error.key) + " column; its columns are " + JoinList(error.allowed);
        case ArgumentFault::GroupColumnNamedTwice:
            return "--group-column " + error.given + ": the column for " + Quoted(error.key) +
                   " is already named by --column";
        case ArgumentFault::MissingColumn:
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
    }
    return NeutralText(error);
}

}  // namespace varnel
